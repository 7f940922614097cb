#!/usr/bin/env bash
# Events per second and latency of 1, 2 and 4 tebrun-server nodes on one PostgreSQL, in one run
# on the same machine: a throwaway cluster pinned to cores of its own, each node on two cores of
# its own, tebrun-load on the last ones, players spread over the nodes (each duel pair on two of
# them, so the result push crosses nodes). Prints tebrun-load's report per node count.
#
#   bench/server/cluster-load.sh [BUILD_DIR] [CLIENTS_PER_NODE] [SECONDS] [NODE_COUNTS]
#   bench/server/cluster-load.sh build/release 200 10 "1 2 4"
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build/release}
per_node=${2:-200}
seconds=${3:-10}
counts=${4:-1 2 4}
server="$build/app/tebrun-server/tebrun-server"
load="$build/app/tebrun-load/tebrun-load"
pg_cores=${PG_CORES:-0-3}
first_node_core=${FIRST_NODE_CORE:-4}
load_cores=${LOAD_CORES:-12-14}

cluster=$(taskset -c "$pg_cores" "$root/scripts/pg-cluster.sh" start --watch $$)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  "$root/scripts/pg-cluster.sh" stop "$cluster" || true
}
trap cleanup EXIT
admin=$(cat "$cluster/address")
# Several nodes' commits wait for the same log flush: with a short delay one flush makes several
# of them durable (PostgreSQL's own group commit). COMMIT_DELAY_US=0 turns it off.
psql -q "$admin" -c "ALTER SYSTEM SET commit_delay = ${COMMIT_DELAY_US:-0}" -c "ALTER SYSTEM SET commit_siblings = 1" \
  -c "SELECT pg_reload_conf()" >/dev/null
logs=$(mktemp -d /tmp/tebrun-cluster-load-XXXXXX)

for nodes in $counts; do
  db="load$nodes"
  psql -q "$admin" -c "CREATE DATABASE $db" >/dev/null
  address="postgresql://tebrun@/$db?host=$cluster"
  ports=()
  pids=()
  for n in $(seq 1 "$nodes"); do
    c=$((first_node_core + 2 * (n - 1)))
    taskset -c "$c,$((c + 1))" "$server" --listen 127.0.0.1:0 --db "$address" ${NODE_FLAGS---cluster} --password-cost min --hash-queue-per-address 0 \
      --max-signups-per-address 0 >"$logs/node$n.out" 2>"$logs/node$n.log" &
    pids+=($!)
    for _ in $(seq 1 200); do
      grep -q "listening on" "$logs/node$n.out" 2>/dev/null && break
      sleep 0.05
    done
    ports+=("$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$logs/node$n.out" | head -n 1)")
  done
  echo "== $nodes node(s), $((per_node * nodes)) players, load average $(cut -d ' ' -f 1 /proc/loadavg)"
  taskset -c "$load_cores" "$load" --ports "$(IFS=,; echo "${ports[*]}")" --clients $((per_node * nodes)) \
    --seconds "$seconds" --threads 3 --duels 10 --server-cores $((2 * nodes)) 2>/dev/null | grep -E "custom events|events |push|duel"
  for p in "${pids[@]}"; do kill -TERM "$p"; done
  for p in "${pids[@]}"; do wait "$p" || true; done
  pids=()
done
rm -rf "$logs"
