#!/usr/bin/env bash
# session.sh TEBRUN SCRIPTS [flags...]: one installation over several starts, against the
# embedded server in its data folder: sign up and finish a level, quit; start again and find the
# progress; a wrong password; a server that is not running (nothing stored is lost: the start
# after it still finds the progress).
set -euo pipefail
tebrun=$1
scripts=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$dir/config"  # the key of the stored password
cd "$dir"
run() { "$tebrun" --headless --data-dir "$dir/data" "$@"; }

run --lang tr --script "$scripts/session_first.tbs" "$@" 2>"$dir/first.log" || { cat "$dir/first.log"; exit 1; }
grep -q "quit requested" "$dir/first.log" || { echo "the first run did not quit through its report"; cat "$dir/first.log"; exit 1; }
grep -q '"what":"signed in"' "$dir/first.log" || { echo "no sign-in on the server"; exit 1; }
run --lang tr --script "$scripts/session_again.tbs" "$@"

before=$(cksum "$dir/data/tamrevoska.gd" "$dir/data/tebrun-server.sqlite")
start=$(date +%s)
run --lang en --server ws://127.0.0.1:1 --script "$scripts/offline_server.tbs" "$@"
[ $(( $(date +%s) - start )) -lt 10 ] || { echo "the offline run took 10 s or more"; exit 1; }
[ "$before" = "$(cksum "$dir/data/tamrevoska.gd" "$dir/data/tebrun-server.sqlite")" ] ||
  { echo "the offline run changed the stored account"; exit 1; }

run --lang en --script "$scripts/wrong_password.tbs" "$@"
