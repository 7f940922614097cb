#!/usr/bin/env bash
# run_script.sh TEBRUN SCRIPT [flags...]: runs one headless script with a fresh data folder.
set -euo pipefail
tebrun=$1
script=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$dir/config"  # a stored password's key stays in the run's folder
cd "$dir"
"$tebrun" --headless --data-dir "$dir/data" --script "$script" "$@"
