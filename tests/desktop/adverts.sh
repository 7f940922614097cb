#!/usr/bin/env bash
# adverts.sh TEBRUN TEBRUN_SERVER SCRIPTS LANG [flags...]: against a server of its own that gives
# new accounts no lives: a player with none watches a house advert and gets lives, which the next
# start finds kept; then a player who chose no adverts is told there is none. Screenshots stay in
# $TEBRUN_SHOTS when it is set.
set -euo pipefail
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/server.sh"
tebrun=$1
server=$2
scripts=$3
lang=$4
shift 4
dir=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$dir/config"
shots=${TEBRUN_SHOTS:-$dir/shots}
mkdir -p "$shots"

start_server "$dir" "$server" --starting-lives 0

cd "$shots"
run() { "$tebrun" --headless --lang "$lang" --server "ws://127.0.0.1:$port" "$@"; }
run --data-dir "$dir/data" --script "$scripts/adverts_sign_up.tbs" "$@"
run --data-dir "$dir/data" --script "$scripts/adverts_no_lives.tbs" "$@"
run --data-dir "$dir/data" --script "$scripts/adverts_lives_kept.tbs" "$@"
# The same account, with 15 lives now, on another installation that plays without adverts: spent
# down to none through the server first would take long, so a second account is made there.
sed 's/reklamcı/reklamsız/' "$scripts/adverts_sign_up.tbs" >"$dir/sign_up_off.tbs"
run --data-dir "$dir/off" --script "$dir/sign_up_off.tbs" "$@"
run --data-dir "$dir/off" --adverts off --script "$scripts/adverts_off.tbs" "$@"
