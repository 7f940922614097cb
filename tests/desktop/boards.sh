#!/usr/bin/env bash
# boards.sh TEBRUN TEBRUN_SERVER SCRIPTS [flags...]: three players against one real tebrun-server
# (its own SQLite database, a free port), each on an installation of their own. ali finishes two
# levels, ayşe one, can none: can's points board shows the three in that order and can's rank.
# can then starts again the same UTC day: the day stamps the server keeps say the reward was had,
# no second one is given, and the server's wallet holds the stars of one reward only.
set -euo pipefail
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/server.sh"
tebrun=$1
server=$2
scripts=$3
shift 3
flags=("$@")
dir=$(mktemp -d)
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop_server EXIT
unset DISPLAY WAYLAND_DISPLAY
cd "$dir"

start_server "$dir" "$server"

# run NAME SCRIPT: one start of NAME's installation against the server.
run() {
  local name=$1 script=$2
  XDG_CONFIG_HOME="$dir/$name/config" "$tebrun" --headless --data-dir "$dir/$name/data" \
    --server "ws://127.0.0.1:$port" --script "$scripts/$script" "${flags[@]}" 2>"$dir/$name.log" ||
    { echo "== $name: $script"; cat "$dir/$name.log"; exit 1; }
}
# can's stars as the server keeps them.
stars() {
  python3 -c 'import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
print(db.execute("SELECT currency2 FROM accounts WHERE user_name = ?", ("can",)).fetchone()[0])' "$dir/server.sqlite"
}
day=$(date -u +%F)
run ali levels_two.tbs
run ayşe levels_one.tbs
run can first_login.tbs
after_first=$(stars)
run can second_login.tbs
if [ "$day" != "$(date -u +%F)" ]; then
  echo "the run crossed midnight UTC: the second start was another day"
  exit 77
fi
[ "$(stars)" = "$after_first" ] || { echo "can's stars went from $after_first to $(stars) on the second start"; exit 1; }
