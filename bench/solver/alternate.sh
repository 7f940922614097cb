#!/usr/bin/env bash
# Compares solver builds on one core, taking turns so that a change in the machine's load
# falls on all of them alike. Prints, per binary, the lowest and the middle of the rounds'
# "median_us" figures.
#   bench/solver/alternate.sh FILTER ROUNDS BENCH_BINARY...
# e.g. bench/solver/alternate.sh FullBoard 10 /tmp/before build/release/bench/solver/tebrun_solver_bench
set -euo pipefail
if [[ $# -lt 3 ]]; then
  echo "usage: $0 FILTER ROUNDS BENCH_BINARY..." >&2
  exit 2
fi
filter=$1 rounds=$2
shift 2
core=${TEBRUN_BENCH_CORE:-1}
for bin in "$@"; do
  [[ -x $bin ]] || { echo "$0: not an executable benchmark: $bin" >&2; exit 2; }
done
declare -A figures
for ((r = 0; r < rounds; ++r)); do
  for bin in "$@"; do
    # the "median_us" column of the first matching benchmark
    v=$(taskset -c "$core" "$bin" --benchmark_filter="$filter" --benchmark_min_time=0.05 \
          --benchmark_format=csv 2>/dev/null |
        awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i ~ /median_us/) col = i; next }
                 col && NR == 2 { print $col }')
    [[ -n $v ]] || { echo "$bin: no median_us for $filter" >&2; exit 1; }
    figures[$bin]+=" $v"
  done
done
for bin in "$@"; do
  tr ' ' '\n' <<<"${figures[$bin]}" | grep . | sort -g |
    awk -v b="$bin" '{ a[NR] = $1 } END { printf "%s: lowest %.1f µs, middle %.1f µs over %d rounds\n", b, a[1], a[int((NR + 1) / 2)], NR }'
done
