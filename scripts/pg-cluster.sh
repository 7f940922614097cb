#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server tests and load runs: made in a fresh temporary
# folder, serving only on a socket in that folder (no TCP port), run by an unprivileged user
# (PostgreSQL refuses to run as root: as root the cluster runs as "postgres", or "nobody").
#
#   scripts/pg-cluster.sh start [--watch PID]
#       Prints the cluster's folder. Its file "address" holds the postgresql:// address of the
#       cluster's "postgres" database (user "tebrun", no password: only the folder's owner and
#       root can reach the socket). With --watch PID the cluster also stops by itself soon after
#       process PID has ended, however it ended. Exits 3 when no PostgreSQL server binaries are
#       installed (apt-get install postgresql).
#   scripts/pg-cluster.sh start --for-tests RECORD
#       What ctest runs before the PostgreSQL run of the server tests: starts a cluster that
#       stops with the calling ctest, and writes its folder into the file RECORD, where the
#       tests find it. Does nothing when TEBRUN_TEST_POSTGRES already names a cluster, and
#       only says so when there are no server binaries (the tests then skip).
#   scripts/pg-cluster.sh halt FOLDER | resume FOLDER
#       Stops that cluster's server and keeps its folder, or starts it again on the same socket:
#       for the tests of a database that goes away for a while.
#   scripts/pg-cluster.sh stop FOLDER | stop --record RECORD
#       Stops that cluster and removes its folder (and the record); nothing to do when it is
#       gone already.
set -euo pipefail

server_binaries() {
  if [ -n "${PG_BINDIR:-}" ]; then
    echo "$PG_BINDIR"
  elif command -v pg_ctl >/dev/null 2>&1 && command -v initdb >/dev/null 2>&1; then
    dirname "$(command -v pg_ctl)"
  else
    # Debian keeps them out of PATH, one folder per major version: take the newest.
    local d
    d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$d" ] && [ -x "$d/pg_ctl" ] && [ -x "$d/initdb" ] && echo "$d"
  fi
}

# Runs a command as the user that owns folder $1 (the cluster's user), in that folder: the
# caller's own may be closed to that user.
as_owner() {
  local dir=$1 owner
  owner=$(stat -c %U "$dir")
  shift
  if [ "$(id -u)" -eq 0 ] && [ "$owner" != root ]; then
    (cd "$dir" && runuser -u "$owner" -- "$@")
  else
    "$@"
  fi
}

start() {
  local watch="" record=""
  case "${1:-}" in
    --watch) watch=${2:?--watch needs a process id} ;;
    --for-tests)
      record=${2:?--for-tests needs the record file}
      stop --record "$record" || true  # one an earlier run left
      if [ -n "${TEBRUN_TEST_POSTGRES:-}" ]; then
        echo "pg-cluster: the tests use the cluster TEBRUN_TEST_POSTGRES names"
        return 0
      fi
      if ! server_binaries >/dev/null; then
        echo "pg-cluster: no PostgreSQL server binaries installed: the PostgreSQL run of the tests is skipped"
        return 0
      fi
      watch=$PPID  # ctest
      ;;
  esac
  local bin
  if ! bin=$(server_binaries); then
    echo "pg-cluster: no PostgreSQL server binaries (initdb, pg_ctl) installed" >&2
    exit 3
  fi
  local dir
  # In /tmp itself: the cluster's user must reach it, and a socket path is short.
  dir=$(mktemp -d /tmp/tebrun-pg-XXXXXX)
  chmod 700 "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    local user=nobody
    id postgres >/dev/null 2>&1 && user=postgres
    chown "$user" "$dir"
  fi
  # From here on a failure takes the half-made cluster down with it.
  trap 'stop "$dir" >/dev/null 2>&1 || true' ERR
  as_owner "$dir" "$bin/initdb" -D "$dir/data" -U tebrun --auth=trust --encoding=UTF8 --no-locale --no-sync \
    >"$dir/initdb.log" 2>&1 || { echo "pg-cluster: initdb failed:" >&2; cat "$dir/initdb.log" >&2; false; }
  as_owner "$dir" tee -a "$dir/data/postgresql.conf" >/dev/null <<EOF
listen_addresses = ''
unix_socket_directories = '$dir'
unix_socket_permissions = 0700
max_connections = 200
EOF
  as_owner "$dir" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null ||
    { echo "pg-cluster: the server did not start:" >&2; cat "$dir/server.log" >&2; false; }
  trap - ERR
  echo "postgresql://tebrun@/postgres?host=$dir" >"$dir/address"
  if [ -n "$watch" ]; then
    # In its own session, so that whatever ends the watched process's group leaves this one.
    setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; exec "$2" stop "$3"' \
      pg-cluster-watch "$watch" "$(realpath "$0")" "$dir" </dev/null >/dev/null 2>&1 &
  fi
  if [ -n "$record" ]; then
    echo "$dir" >"$record"
    echo "pg-cluster: PostgreSQL for the tests in $dir"
  else
    echo "$dir"
  fi
}

stop() {
  local dir=${1:?stop needs the cluster folder}
  if [ "$dir" = --record ]; then
    local record=${2:?--record needs the record file}
    [ -f "$record" ] || return 0
    dir=$(cat "$record")
    rm -f "$record"
    [ -n "$dir" ] || return 0
  fi
  [ -d "$dir" ] || return 0
  # Only ever a folder this script made.
  case "$(basename "$dir")" in
    tebrun-pg-*) ;;
    *) echo "pg-cluster: $dir is not a cluster folder of this script" >&2; return 1 ;;
  esac
  local bin
  bin=$(server_binaries) || bin=""
  if [ -f "$dir/data/postmaster.pid" ]; then
    if [ -z "$bin" ] || ! as_owner "$dir" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1; then
      # The cluster's own postmaster, by the process id it wrote, and nothing else.
      local pid
      pid=$(head -n 1 "$dir/data/postmaster.pid" 2>/dev/null || true)
      [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

# The cluster folder $1, checked to be one this script made.
cluster_folder() {
  local dir=${1:?a cluster folder is needed}
  case "$(basename "$dir")" in
    tebrun-pg-*) [ -d "$dir/data" ] && echo "$dir" && return 0 ;;
  esac
  echo "pg-cluster: $dir is not a cluster folder of this script" >&2
  return 1
}

halt() {
  local dir bin
  dir=$(cluster_folder "${1:-}")
  bin=$(server_binaries)
  as_owner "$dir" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null
}

resume() {
  local dir bin
  dir=$(cluster_folder "${1:-}")
  bin=$(server_binaries)
  as_owner "$dir" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null
}

case "${1:-}" in
  start) shift; start "$@" ;;
  stop) shift; stop "$@" ;;
  halt) shift; halt "$@" ;;
  resume) shift; resume "$@" ;;
  *) echo "usage: scripts/pg-cluster.sh start [--watch PID | --for-tests RECORD] | halt FOLDER | resume FOLDER | stop FOLDER | stop --record RECORD" >&2; exit 2 ;;
esac
