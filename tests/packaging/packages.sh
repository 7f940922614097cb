#!/usr/bin/env bash
# packages.sh BUILD_DIR SOURCE_DIR: CPack makes the two Debian packages of the build; each is
# unpacked into a folder of its own (nothing on the machine changes) and checked as installed:
# the files where they belong, no build path in the game, the .desktop file and the AppStream
# metadata valid, the systemd unit verified and its command line run, the installed server
# started (health, a reload on SIGHUP, a clean stop) and the installed game started headless
# with the assets found beside it.
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d /tmp/tebrun-packages-XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Stripped, so that the sanitizer build's binaries pack in seconds.
cpack --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_STRIP_FILES=ON >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not make the packages"; }
player_deb=$(ls "$work"/out/tebrun_*.deb)
server_deb=$(ls "$work"/out/tebrun-server_*.deb)
for deb in "$player_deb" "$server_deb"; do
  dpkg-deb --info "$deb" >"$work/info" || fail "$deb is not a Debian package"
  grep -q "^ Depends: .*libc6" "$work/info" || { cat "$work/info"; fail "$deb names no library packages"; }
done
dpkg-deb --info "$player_deb" | grep -q "^ Depends: .*fonts-dejavu-core" || fail "the game does not depend on its font"
dpkg-deb --info "$server_deb" | grep -q "^ Package: tebrun-server$" || fail "the server package is not tebrun-server"

root=$work/root
dpkg-deb -x "$player_deb" "$root"
dpkg-deb -x "$server_deb" "$root"
for f in usr/bin/tebrun usr/bin/tebrun-puzzles usr/bin/tebrun-save usr/bin/tebrun-server \
  usr/share/tebrun/assets/levels.json usr/share/tebrun/assets/clips.json \
  usr/share/applications/org.tebrun.Tebrun.desktop usr/share/icons/hicolor/scalable/apps/org.tebrun.Tebrun.svg \
  usr/share/metainfo/org.tebrun.Tebrun.metainfo.xml usr/lib/systemd/system/tebrun-server.service; do
  [ -e "$root/$f" ] || [ -e "$root/${f#usr/}" ] || fail "$f is not in the packages"
done
unit=$root/usr/lib/systemd/system/tebrun-server.service
[ -e "$unit" ] || unit=$root/lib/systemd/system/tebrun-server.service

# The game looks for nothing in the build or the source tree: no folder of either is among its
# strings. (Source file names alone may be: the sanitizers keep them for their reports.)
objcopy -O binary --only-section=.rodata "$root/usr/bin/tebrun" "$work/rodata"
for dir in "$source/assets" "$build/share" "$build/app"; do
  ! grep -qF "$dir" "$work/rodata" || fail "the game has the path $dir baked in"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/org.tebrun.Tebrun.desktop" || fail "the .desktop file"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.tebrun.Tebrun.metainfo.xml" >"$work/as" 2>&1 ||
    { cat "$work/as"; fail "the AppStream metadata"; }
fi
if command -v systemd-analyze >/dev/null; then
  # The unit as systemd reads it, with its program where this unpacked copy has it.
  sed "s|/usr/bin/tebrun-server|$root/usr/bin/tebrun-server|" "$unit" >"$work/tebrun-server.service"
  systemd-analyze verify "$work/tebrun-server.service" >"$work/verify" 2>&1 || true
  if [ -s "$work/verify" ]; then cat "$work/verify"; fail "systemd-analyze verify"; fi
fi

# The unit's command line with its environment, as systemd would start it, on a free port and a
# database in the work folder.
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
mapfile -t unit_env < <(sed -n 's/^Environment=//p' "$unit")
[ "${exec_start%% *}" = /usr/bin/tebrun-server ] || fail "ExecStart runs $exec_start"
args=${exec_start#/usr/bin/tebrun-server}
mkdir -p "$work/state"
# shellcheck disable=SC2086  # the unit's arguments, split as systemd splits them
env "${unit_env[@]}" TEBRUN_DB="$work/state/server.sqlite" TEBRUN_LISTEN=127.0.0.1:0 TEBRUN_PASSWORD_COST=min \
  "$root/usr/bin/tebrun-server" $args >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
port=""
for _ in $(seq 1 300); do
  port=$(sed -n 's/^tebrun-server listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; fail "the installed server did not start"; }
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /healthz HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n' >&3
grep -q "^HTTP/1.1 200" <&3 || fail "the installed server's health check"
exec 3<&-
kill -HUP "$server_pid"
for _ in $(seq 1 100); do grep -q '"what":"reloaded"' "$work/server.log" && break; sleep 0.1; done
grep -q '"what":"reloaded"' "$work/server.log" || fail "SIGHUP did not reload"
kill -0 "$server_pid" || fail "SIGHUP stopped the server"
kill -TERM "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly"
server_pid=""

# The installed game, headless, finds its assets beside it.
mkdir -p "$work/home/config"
env -u TEBRUN_ASSETS XDG_CONFIG_HOME="$work/home/config" "$root/usr/bin/tebrun" --headless --frames 3 \
  --data-dir "$work/home/data" --screenshot "$work/first.png" >"$work/game.log" 2>&1 ||
  { cat "$work/game.log"; fail "the installed game did not start"; }
grep -q "assets $root/usr/share/tebrun/assets" "$work/game.log" ||
  { cat "$work/game.log"; fail "the installed game did not use the installed assets"; }
[ -s "$work/first.png" ] || fail "the installed game drew nothing"
echo "packages: $(basename "$player_deb") and $(basename "$server_deb") install, verify and start"
