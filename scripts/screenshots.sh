#!/usr/bin/env bash
# Regenerates the README screenshots (docs/screenshots/*.png) with the headless player (an
# optimised build of its own in build/desktop):
# fixed frames, a fixed seed, a fresh data folder, no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/desktop
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEBRUN_BUILD_TESTS=OFF -DTEBRUN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target tebrun -j "${TEBRUN_JOBS:-6}"
tebrun=$build/app/tebrun/tebrun
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_CONFIG_HOME="$data/config"  # the scripts sign up: the stored password's key stays here
mkdir -p docs/screenshots
for s in start menu level_map board; do
  rm -rf "$data"/*
  "$tebrun" --headless --lang en --seed 20 --data-dir "$data" --script "scripts/screens/$s.tbs"
done
rm -rf "$data"/*
"$tebrun" --headless --lang tr --seed 20 --data-dir "$data" --script scripts/screens/menu.tbs
mv docs/screenshots/menu.png docs/screenshots/menu_tr.png
rm -rf "$data"/*
"$tebrun" --headless --lang en --seed 20 --data-dir "$data" --script scripts/screens/menu.tbs
ls -l docs/screenshots
