#!/usr/bin/env bash
# every_executable.sh BINARY...: each answers --help and --version on standard output with exit 0
# (nothing on standard error), and a bad option with exit 2, the message and the usage on
# standard error (nothing on standard output).
set -uo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
for bin in "$@"; do
  name=$(basename "$bin")
  for flag in --help --version; do
    "$bin" $flag >"$out/o" 2>"$out/e"
    rc=$?
    [ $rc -eq 0 ] || { echo "$name $flag: exit $rc"; fail=1; }
    [ -s "$out/o" ] || { echo "$name $flag: nothing on standard output"; fail=1; }
    [ -s "$out/e" ] && { echo "$name $flag: wrote to standard error:"; cat "$out/e"; fail=1; }
  done
  grep -q "^$name [0-9][0-9.]* (commit [0-9a-z]*)$" "$out/o" || { echo "$name --version: $(cat "$out/o")"; fail=1; }
  "$bin" --no-such-option >"$out/o" 2>"$out/e"
  rc=$?
  [ $rc -eq 2 ] || { echo "$name --no-such-option: exit $rc"; fail=1; }
  grep -q -- "--no-such-option" "$out/e" || { echo "$name: the mistake is not named"; fail=1; }
  grep -q "Usage: $name" "$out/e" || { echo "$name: no usage on standard error"; fail=1; }
  [ -s "$out/o" ] && { echo "$name --no-such-option: wrote to standard output"; fail=1; }
done
[ $fail -eq 0 ] && echo "$# executables: help, version and a bad option as expected"
exit $fail
