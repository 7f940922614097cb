#!/usr/bin/env bash
# A failing check stops the run with a non-zero exit and names its script line.
set -uo pipefail
tebrun=$1
script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
"$tebrun" --headless --lang tr --data-dir "$dir/data" --script "$script" 2>"$dir/err"
rc=$?
[ "$rc" -ne 0 ] || { echo "the run passed although line 3 fails"; exit 1; }
grep -q "bad_line.tbs:3: expected \"menu/practice\" to show \"Not this\", it shows \"Alıştırma\"" "$dir/err" ||
  { echo "no message naming line 3:"; cat "$dir/err"; exit 1; }
