#!/usr/bin/env bash
# Builds the desktop player (release) and starts it; extra arguments go to the player.
#
# scripts/run.sh --web [server flags]: builds the web player (cmake --preset web) and the game
# service (release), and starts tebrun-server serving the web player at / with its database in
# build/web-data; prints the address to open. Extra arguments go to the server (--listen
# HOST:PORT, default 127.0.0.1:8080).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ "${1:-}" = "--web" ]; then
  shift
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(nproc)"
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target tebrun-server
  listen=127.0.0.1:8080
  args=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "--listen" ] && [ $# -ge 2 ]; then
      listen=$2
      shift 2
    else
      args+=("$1")
      shift
    fi
  done
  mkdir -p build/web-data
  echo "Open http://$listen/ in a browser (a second tab for a duel); Ctrl+C stops the server."
  exec build/release/app/tebrun-server/tebrun-server --listen "$listen" \
    --db build/web-data/tebrun-server.sqlite --web-root build/web/app/tebrun-web/site "${args[@]}"
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tebrun
exec build/release/app/tebrun/tebrun "$@"
