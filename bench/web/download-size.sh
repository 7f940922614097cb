#!/usr/bin/env bash
# The web player's download as a browser gets it from tebrun-server (the compressed copy it
# accepts), file by file and in all: bench/web/download-size.sh [SITE] [br|gz|none]
# SITE defaults to build/web/app/tebrun-web/site (cmake --build --preset web). Goal: < 3 MB.
set -euo pipefail
site=${1:-build/web/app/tebrun-web/site}
enc=${2:-gz}
[ -f "$site/index.html" ] || { echo "no web build in $site" >&2; exit 1; }
total=0
while IFS= read -r f; do
  rel=${f#"$site"/}
  sent=$f
  [ "$enc" != none ] && [ -f "$f.$enc" ] && sent=$f.$enc
  n=$(stat -c %s "$sent")
  total=$((total + n))
  printf '%10d  %s\n' "$n" "${sent#"$site"/}"
done < <(find "$site" -type f ! -name '*.gz' ! -name '*.br' | sort)
awk -v t="$total" -v e="$enc" 'BEGIN { printf "%10d  in all (%s), %.2f MB\n", t, e, t / 1e6 }'
