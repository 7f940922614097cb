#!/usr/bin/env bash
# duel.sh TEBRUN TEBRUN_SERVER SCRIPTS NAME [flags...]: two headless players against one
# tebrun-server play one duel: NAME_b.tbs (the invited player) signs up first and waits for the
# invitation; once it is online (it writes b_ready.png), NAME_a.tbs (the challenger) signs up and
# invites it. Both keep their frames to the wall clock (--realtime), as two people would; each
# script checks its own side of the ending. The server's log is printed when a side fails.
set -euo pipefail
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/server.sh"
tebrun=$(realpath "$1")
server=$(realpath "$2")
scripts=$(realpath "$3")
name=$4
shift 4
dir=$(mktemp -d)
server_pid=
b_pid=
cleanup() {
  # TEBRUN_DUEL_SHOTS=DIR keeps the screenshots the scripts took (to look at them)
  [ -n "${TEBRUN_DUEL_SHOTS:-}" ] && mkdir -p "$TEBRUN_DUEL_SHOTS" && cp "$dir"/*.png "$TEBRUN_DUEL_SHOTS"/ 2>/dev/null
  [ -n "$b_pid" ] && kill "$b_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
cd "$dir"

start_server "$dir" "$server"

flags=("$@")
play() {  # play SIDE: one player with its own data folder and key
  local side=$1
  mkdir -p "$dir/$side"
  XDG_CONFIG_HOME="$dir/$side/config" "$tebrun" --headless --realtime --data-dir "$dir/$side/data" \
    --server "ws://127.0.0.1:$port/ws" --script "$scripts/${name}_$side.tbs" "${flags[@]}" 2>"$dir/$side.log"
}
fail() {
  echo "$1"
  for side in b a; do [ -f "$dir/$side.log" ] && { echo "--- $side"; grep -v '^\s*$' "$dir/$side.log" | tail -40; }; done
  echo "--- server"; tail -20 "$dir/server.log"
  exit 1
}

(cd "$dir" && play b) &
b_pid=$!
for _ in $(seq 1 300); do
  [ -f "$dir/b_ready.png" ] && break
  kill -0 "$b_pid" 2>/dev/null || break
  sleep 0.1
done
[ -f "$dir/b_ready.png" ] || fail "the invited player did not get online"
a_status=0
(cd "$dir" && play a) || a_status=$?
b_status=0
wait "$b_pid" || b_status=$?
b_pid=
[ "$a_status" = 0 ] || fail "the challenger's side failed"
[ "$b_status" = 0 ] || fail "the invited player's side failed"
echo "duel $name: both sides held"
for side in b a; do echo "$side: $(grep -h '^realtime:' "$dir/$side.log" || true)"; done
