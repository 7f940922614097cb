#!/usr/bin/env bash
# data_folder_in_use.sh TEBRUN SERVER: a game whose data folder another holds (here a server on
# the folder's database, as a first game window's embedded server would) says so and exits 1,
# without touching the database; once the holder is gone the game starts on the same folder.
set -euo pipefail
tebrun=$1 server=$2
dir=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export XDG_CONFIG_HOME=$dir/config
mkdir -p "$dir/data"
"$server" --listen 127.0.0.1:0 --db "$dir/data/tebrun-server.sqlite" --password-cost min >"$dir/server.out" 2>/dev/null &
holder=$!
for _ in $(seq 1 300); do grep -q "listening on" "$dir/server.out" && break; sleep 0.1; done
grep -q "listening on" "$dir/server.out" || { echo "the holder did not start"; exit 1; }

status=0
"$tebrun" --headless --data-dir "$dir/data" --frames 1 >"$dir/game.out" 2>&1 || status=$?
[ $status -eq 1 ] || { cat "$dir/game.out"; echo "exit $status, not 1"; exit 1; }
grep -qF "The data folder $dir/data is in use by another Tebrun game (process $holder)" "$dir/game.out" ||
  { cat "$dir/game.out"; echo "the message does not say who holds the folder"; exit 1; }

kill "$holder"
wait "$holder" || true
holder=""
"$tebrun" --headless --data-dir "$dir/data" --frames 1 >"$dir/game.out" 2>&1 ||
  { cat "$dir/game.out"; echo "the folder stayed held after its holder stopped"; exit 1; }
echo "a held data folder is named with its holder; free again once the holder stops"
