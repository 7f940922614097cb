#!/usr/bin/env bash
# A bounded soak of several tebrun-server nodes on one PostgreSQL: tebrun-load keeps players on
# every node busy (events, and duels whose pairs are on two nodes) for SECONDS, while each node's
# resident memory is sampled. Fails when the load fails or when a node's memory keeps growing
# over the second half of the run (more than 5 %, and at least 8 MiB, above its size at the
# half-way mark). Loopback only; the cluster is a throwaway one (scripts/pg-cluster.sh).
#
#   bench/server/soak.sh BUILD_DIR [SECONDS] [NODES] [CLIENTS]
#   bench/server/soak.sh build/asan 40 2 100      # what CI runs
#   bench/server/soak.sh build/release 600 4 400  # by hand, longer
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: soak.sh BUILD_DIR [SECONDS] [NODES] [CLIENTS]}
seconds=${2:-40}
nodes=${3:-2}
clients=${4:-100}
server="$build/app/tebrun-server/tebrun-server"
load="$build/app/tebrun-load/tebrun-load"
[ -x "$server" ] && [ -x "$load" ] || { echo "soak: build $server and $load first" >&2; exit 2; }

# The sanitizers' quarantine keeps freed memory for a while: small, so that resident size
# follows what the server holds.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:quarantine_size_mb=16:malloc_context_size=5"

cluster=""
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "$cluster" ] && "$root/scripts/pg-cluster.sh" stop "$cluster" || true
}
trap cleanup EXIT

if ! cluster=$("$root/scripts/pg-cluster.sh" start --watch $$); then
  status=$?
  [ "$status" -eq 3 ] && { echo "soak: no PostgreSQL server binaries installed: skipped"; exit 0; }
  exit "$status"
fi
db=$(cat "$cluster/address")

ports=()
logs=$(mktemp -d /tmp/tebrun-soak-XXXXXX)
for n in $(seq 1 "$nodes"); do
  "$server" --listen 127.0.0.1:0 --db "$db" --cluster --password-cost min --max-signups-per-address 0 \
    >"$logs/node$n.out" 2>"$logs/node$n.log" &
  pids+=($!)
  for _ in $(seq 1 200); do
    grep -q "listening on" "$logs/node$n.out" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$logs/node$n.out" | head -n 1)
  [ -n "$port" ] || { echo "soak: node $n did not start:" >&2; tail -n 5 "$logs/node$n.log" >&2; exit 1; }
  ports+=("$port")
done
port_list=$(IFS=,; echo "${ports[*]}")

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

"$load" --ports "$port_list" --clients "$clients" --duels 3 --seconds "$seconds" --threads 2 \
  >"$logs/load.out" 2>&1 &
load_pid=$!
# Samples every tenth of the run, from the start of the events (the setup takes a few seconds).
step=$(awk -v s="$seconds" 'BEGIN { printf "%.2f", s / 10 }')
while kill -0 "$load_pid" 2>/dev/null && ! grep -q "^duels" "$logs/load.out"; do sleep 0.2; done
declare -A first mid last
for i in $(seq 0 10); do
  kill -0 "$load_pid" 2>/dev/null || break
  for n in $(seq 1 "$nodes"); do
    r=$(rss "${pids[$((n - 1))]}")
    [ "$i" -eq 0 ] && first[$n]=$r
    [ "$i" -eq 5 ] && mid[$n]=$r
    last[$n]=$r
  done
  sleep "$step"
done
load_status=0
wait "$load_pid" || load_status=$?
cat "$logs/load.out"
status=0
[ "$load_status" -eq 0 ] || { echo "soak: tebrun-load failed ($load_status)"; status=1; }
for n in $(seq 1 "$nodes"); do
  f=${first[$n]:-0} m=${mid[$n]:-0} l=${last[$n]:-0}
  printf 'node %d: resident %d MiB at the start of the events, %d MiB half-way, %d MiB at the end\n' \
    "$n" $((f / 1024)) $((m / 1024)) $((l / 1024))
  if [ "$m" -eq 0 ] || [ "$l" -gt $((m + (m / 20 > 8192 ? m / 20 : 8192))) ]; then
    echo "soak: node $n's memory kept growing over the second half of the run"
    status=1
  fi
done
load=$(cut -d ' ' -f 1 /proc/loadavg)
echo "load average $load"
[ "$status" -eq 0 ] && rm -rf "$logs"
exit "$status"
