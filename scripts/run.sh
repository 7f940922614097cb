#!/usr/bin/env bash
# Builds the desktop player (release) and starts it; extra arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tebrun
exec build/release/app/tebrun/tebrun "$@"
