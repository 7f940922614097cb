# Sourced by the desktop tests that play against a tebrun-server of their own.
# start_server DIR SERVER [FLAGS...]: the server on a free loopback port, its SQLite file in DIR,
# its output in DIR/server.out and DIR/server.log; sets server_pid and port, or prints the log and
# exits when it does not start within 30 s.
start_server() {
  local dir=$1 server=$2
  shift 2
  # The files exist before the server starts: its own redirection happens in the child, which a
  # busy machine may run after the first look for the port.
  : >"$dir/server.out"
  : >"$dir/server.log"
  "$server" --listen 127.0.0.1:0 --db "$dir/server.sqlite" --password-cost min "$@" \
    >"$dir/server.out" 2>"$dir/server.log" &
  server_pid=$!
  port=""
  for _ in $(seq 1 300); do
    port=$(sed -n 's/^tebrun-server listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$dir/server.out")
    [ -n "$port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the server did not start"
  cat "$dir/server.log"
  exit 1
}
