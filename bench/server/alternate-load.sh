#!/usr/bin/env bash
# Compares server builds under tebrun-load, taking turns so that a change in the machine's load
# falls on all of them alike. Each round starts every build on a fresh database (server on
# cores 0,1, load generator on 2-7), runs the custom-event load and prints its figures; at the
# end, per build, the events per second of every round and their median.
#   bench/server/alternate-load.sh ROUNDS SECONDS SERVER_BINARY LOAD_BINARY [SERVER_BINARY LOAD_BINARY]...
# e.g. bench/server/alternate-load.sh 3 10 /tmp/before/tebrun-server /tmp/before/tebrun-load \
#        build/release/app/tebrun-server/tebrun-server build/release/app/tebrun-load/tebrun-load
set -euo pipefail
if [[ $# -lt 4 || $(($# % 2)) -ne 0 ]]; then
  echo "usage: $0 ROUNDS SECONDS SERVER_BINARY LOAD_BINARY [SERVER_BINARY LOAD_BINARY]..." >&2
  exit 2
fi
rounds=$1 seconds=$2
shift 2
pairs=("$@")
for bin in "${pairs[@]}"; do
  [[ -x $bin ]] || { echo "$0: not an executable: $bin" >&2; exit 2; }
done
dir=$(mktemp -d "${TMPDIR:-/var/tmp}/tebrun-load.XXXXXX")
trap 'rm -rf "$dir"' EXIT
port=${TEBRUN_LOAD_PORT:-7354}
declare -A rates
for ((r = 0; r < rounds; ++r)); do
  for ((p = 0; p < ${#pairs[@]}; p += 2)); do
    server=${pairs[p]} load=${pairs[p + 1]}
    rm -f "$dir"/l.sqlite*
    # 200 players sign up from one address: a build that limits sign-ups per address runs
    # without that limit here (the others do not know the flag).
    extra=()
    if "$server" --help 2>&1 | grep -q -- --max-signups-per-address; then extra=(--max-signups-per-address 0); fi
    taskset -c 0,1 "$server" --listen 127.0.0.1:"$port" --db "$dir/l.sqlite" --password-cost min "${extra[@]}" 2>/dev/null &
    pid=$!
    for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/healthz" >/dev/null && break; sleep 0.1; done
    out=$(taskset -c 2-7 "$load" --port "$port" --clients 200 --seconds "$seconds" --threads 3 --server-pid "$pid")
    kill -INT "$pid"
    wait "$pid" || true
    echo "== round $((r + 1)): $server"
    echo "$out"
    rate=$(awk '/events\/s/ { for (i = 1; i <= NF; ++i) if ($i ~ /events\/s/) { print $(i - 1); exit } }' <<<"$out")
    rates[$server]+=" ${rate:-0}"
  done
done
for ((p = 0; p < ${#pairs[@]}; p += 2)); do
  server=${pairs[p]}
  tr ' ' '\n' <<<"${rates[$server]}" | grep . | sort -g |
    awk -v b="$server" '{ a[NR] = $1; all = all " " $1 } END { printf "%s: events/s%s, median %s\n", b, all, a[int((NR + 1) / 2)] }'
done
