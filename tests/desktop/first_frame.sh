#!/usr/bin/env bash
# The player starts without any display, draws its first frame and writes it as a PNG.
set -euo pipefail
tebrun=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
"$tebrun" --headless --data-dir "$dir/data" --frames 1 --screenshot "$dir/first.png"
# A real PNG of the canvas size: signature, then IHDR with 720 x 1280.
sig=$(head -c 8 "$dir/first.png" | od -An -tx1 | tr -d ' \n')
[ "$sig" = "89504e470d0a1a0a" ] || { echo "not a PNG: $sig"; exit 1; }
dims=$(dd if="$dir/first.png" bs=1 skip=16 count=8 2>/dev/null | od -An -tu1 | tr -s ' ')
[ "$dims" = " 0 0 2 208 0 0 5 0" ] || { echo "unexpected size bytes: $dims"; exit 1; }
