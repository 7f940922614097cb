#!/usr/bin/env bash
# Board reads through the real server: the points board "bp" holds ENTRIES players (seeded
# straight into a fresh SQLite database, then loaded by the server as at any start), and CLIENTS
# signed-in players read it as the leaderboard screen does (the top 100 and their own entry,
# together), DEPTH reads in flight each, for SECONDS. The server runs on cores 0,1 with two I/O
# threads; the load generator on the cores after them.
#   bench/server/board-read.sh [ENTRIES] [SECONDS] [CLIENTS] [DEPTH]      (defaults 1000000 10 200 2)
# Binaries: build/release/app/tebrun-server/tebrun-server and .../tebrun-load/tebrun-load, or
# TEBRUN_SERVER / TEBRUN_LOAD; TEBRUN_LOAD_THREADS: the load generator's threads (default 8, fewer on a smaller machine: decoding the replies needs them).
set -euo pipefail
cd "$(dirname "$0")/../.."
entries=${1:-1000000} seconds=${2:-10} clients=${3:-200} depth=${4:-2}
server=${TEBRUN_SERVER:-build/release/app/tebrun-server/tebrun-server}
load=${TEBRUN_LOAD:-build/release/app/tebrun-load/tebrun-load}
port=${TEBRUN_LOAD_PORT:-7355}
cores=$(nproc)
[ "$cores" -ge 4 ] || { echo "$0: needs 4 cores or more (2 for the server, the rest for the load)" >&2; exit 2; }
for bin in "$server" "$load"; do [ -x "$bin" ] || { echo "$0: not built: $bin" >&2; exit 2; }; done
dir=$(mktemp -d "${TMPDIR:-/var/tmp}/tebrun-boards.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -INT "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT

start_server() {
  taskset -c 0,1 "$server" --listen 127.0.0.1:"$port" --db "$dir/b.sqlite" --threads 2 --password-cost min \
    --max-signups-per-address 0 --hash-queue-per-address 0 >"$dir/server.out" 2>"$dir/server.log" &
  pid=$!
  for _ in $(seq 600); do curl -sf "http://127.0.0.1:$port/healthz" >/dev/null && return 0; sleep 0.1; done
  echo "$0: the server did not start" >&2; cat "$dir/server.log" >&2; exit 1
}
stop_server() { kill -INT "$pid"; wait "$pid" || true; pid=""; }

start_server  # creates and migrates the database
stop_server
python3 bench/server/seed-board.py "$dir/b.sqlite" "$entries"
t0=$(date +%s.%N)
start_server
echo "server loaded $(grep -o '"entries":"[0-9]*"' "$dir/server.log" | tail -1) in" \
  "$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s," \
  "RSS $(awk '/VmRSS/ { printf "%.0f MiB", $2 / 1024 }' /proc/$pid/status)"
taskset -c 2-$((cores - 1)) "$load" --port "$port" --workload boards --clients "$clients" --depth "$depth" \
  --seconds "$seconds" --threads "${TEBRUN_LOAD_THREADS:-$(( cores - 2 < 8 ? cores - 2 : 8 ))}" --server-pid "$pid" --server-cores 2
