#!/usr/bin/env bash
# The desktop player's figures: start to first frame, CPU per steady frame of the board screen
# (runtime frame + software drawing at 720 x 1280), peak resident memory. Optimised build, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/desktop  # optimised (-O2), no sanitizers
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEBRUN_BUILD_TESTS=OFF -DTEBRUN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target tebrun -j "${TEBRUN_JOBS:-6}"
tebrun=$build/app/tebrun/tebrun
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_CONFIG_HOME="$data/config"  # the sign-up below stores a password: its key stays here
cat >"$data/board.tbs" <<'SCRIPT'
frames 2
click oyunaGir
click cButton
click çdBaşla
click çdPanel/kolay
wait 6.5
click numaralar[5]
click işlemButonları[0]
click numaralar[0]
# the steady board: 25 s of frames, every one drawn
wait 25
SCRIPT
echo "== start to first frame (5 runs; whole process wall time in brackets)"
for i in 1 2 3 4 5; do
  rm -rf "$data/d"
  t0=$(date +%s%N)
  "$tebrun" --headless --stats --frames 1 --lang en --seed 1 --data-dir "$data/d" 2>/dev/null | grep "first frame"
  t1=$(date +%s%N)
  echo "  [process $(( (t1 - t0) / 1000000 )) ms]"
done
echo "== steady board frames"
rm -rf "$data/d"
"$tebrun" --headless --stats --lang en --seed 1 --data-dir "$data/d" --script "$data/board.tbs" 2>/dev/null
echo "== start to game panel with automatic sign-in, embedded server (5 runs after one sign-up)"
cat >"$data/signup.tbs" <<'SCRIPT'
frames 2
click oyunaGir
click kayıtButon
type userNameInput ayşe
type passwordInput gizli-100
click nextCountry
click kayıtButton
frames 2
expect-active menu true
SCRIPT
cat >"$data/again.tbs" <<'SCRIPT'
frames 1
click oyunaGir
frames 3
expect-active menu true
SCRIPT
rm -rf "$data/s"
"$tebrun" --headless --lang en --seed 1 --data-dir "$data/s" --script "$data/signup.tbs" 2>/dev/null
for i in 1 2 3 4 5; do
  t0=$(date +%s%N)
  "$tebrun" --headless --lang en --seed 1 --data-dir "$data/s" --script "$data/again.tbs" 2>&1 >/dev/null |
    while IFS= read -r line; do
      if [[ $line == *"Game panel opened"* ]]; then echo "  start to game panel: $(( ($(date +%s%N) - t0) / 1000000 )) ms"; fi
    done
done
