#!/usr/bin/env bash
# stats.sh TEBRUN SCRIPTS [flags...]: the statistics across restarts. Offline, in the save
# folder: counted, found again on the next start, a corrupt file logged and counted from zero
# with the other save files untouched. Signed in: kept by the embedded server, found again after
# the automatic sign-in of the next start (nothing in the stats file).
set -euo pipefail
tebrun=$1
scripts=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$dir/config"
cd "$dir"
run() { "$tebrun" --headless --data-dir "$dir/$1" --lang tr --script "$scripts/stats/$2.tbs" "${@:3}"; }

run offline offline_first "$@" >"$dir/log" 2>&1 || { cat "$dir/log"; exit 1; }
[ -s "$dir/offline/tebrunstats.gd" ] || { echo "no stats file after an offline run"; exit 1; }
run offline offline_again "$@" >"$dir/log" 2>&1 || { cat "$dir/log"; exit 1; }

run signed signed_first "$@" >"$dir/log" 2>&1 || { cat "$dir/log"; exit 1; }
[ ! -e "$dir/signed/tebrunstats.gd" ] || { echo "a signed-in player's statistics went to the stats file"; exit 1; }
run signed signed_again "$@" >"$dir/log" 2>&1 || { cat "$dir/log"; exit 1; }

# Garbage in the offline stats file; the hint's price file beside it.
printf 'not a record' >"$dir/offline/tebrunstats.gd"
run offline corrupt "$@" >"$dir/log" 2>&1 || { cat "$dir/log"; exit 1; }
echo "statistics kept across restarts"
