#!/usr/bin/env bash
# Runs each attack of tebrun-load against a fresh tebrun-server with its default limits (server
# on cores 0,1, the tool on 2-7), one server per attack, and prints what the attack left a
# bystander (its request latency) and the server (its peak resident memory).
#   bench/server/attacks.sh SECONDS SERVER_BINARY LOAD_BINARY [ATTACK...]
# e.g. bench/server/attacks.sh 10 build/release/app/tebrun-server/tebrun-server \
#        build/release/app/tebrun-load/tebrun-load
# Without ATTACK: challenges noread guesses signups invitations connections.
set -euo pipefail
if [[ $# -lt 3 ]]; then
  echo "usage: $0 SECONDS SERVER_BINARY LOAD_BINARY [ATTACK...]" >&2
  exit 2
fi
seconds=$1 server=$2 load=$3
shift 3
attacks=("$@")
[[ ${#attacks[@]} -gt 0 ]] || attacks=(challenges noread guesses signups invitations connections)
dir=$(mktemp -d "${TMPDIR:-/var/tmp}/tebrun-attack.XXXXXX")
port=${TEBRUN_LOAD_PORT:-7356}
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
status=0
for attack in "${attacks[@]}"; do
  rm -f "$dir"/a.sqlite*
  taskset -c 0,1 "$server" --listen 127.0.0.1:"$port" --db "$dir/a.sqlite" 2>"$dir/server.log" &
  pid=$!
  for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/healthz" >/dev/null && break; sleep 0.1; done
  taskset -c 2-7 "$load" --port "$port" --attack "$attack" --seconds "$seconds" --server-pid "$pid" || status=1
  kill -INT "$pid"
  wait "$pid" || true
  pid=
done
exit $status
