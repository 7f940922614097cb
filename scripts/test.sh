#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and runs every test.
# The server tests run a second time on PostgreSQL, on a cluster of their own in a temporary
# folder (scripts/pg-cluster.sh) that is stopped however this script ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=${TEBRUN_JOBS:-$(nproc)}
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

pg_dir=""
ctest_pid=""
stop_cluster() {
  if [ -n "$ctest_pid" ]; then
    kill -TERM "$ctest_pid" 2>/dev/null || true
    wait "$ctest_pid" 2>/dev/null || true
  fi
  if [ -n "$pg_dir" ]; then
    scripts/pg-cluster.sh stop "$pg_dir" || true
    pg_dir=""
  fi
}
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
started=0
pg_dir=$(scripts/pg-cluster.sh start --watch $$) || started=$?
if [ "$started" -eq 0 ]; then
  TEBRUN_TEST_POSTGRES=$(cat "$pg_dir/address")
  export TEBRUN_TEST_POSTGRES
elif [ "$started" -eq 3 ]; then
  pg_dir=""
  echo "No PostgreSQL server binaries: the PostgreSQL run of the server tests is skipped."
else
  pg_dir=""
  echo "The PostgreSQL cluster for the server tests did not start." >&2
  exit 1
fi
# In the background, so that a signal to this script is handled at once rather than after the
# last test.
ctest --preset asan -j "$jobs" --timeout 300 "$@" &
ctest_pid=$!
status=0
wait "$ctest_pid" || status=$?
ctest_pid=""
exit "$status"
