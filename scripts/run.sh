#!/usr/bin/env bash
# Builds the desktop player (optimised, without the tests) and starts it; extra arguments go to
# the player. Installs only what building and running need (scripts/deps.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)" --target tebrun
exec build/play/app/tebrun/tebrun "$@"
