#!/usr/bin/env bash
# Installs the Debian packages that are missing: what building and running need
# (scripts/deps.txt); with --web also what the web player's build needs (scripts/deps-web.txt);
# with --test those and what the tests need (scripts/deps-test.txt).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/deps.txt")
case "${1:-}" in
  --web) lists+=("$here/deps-web.txt") ;;
  --test) lists+=("$here/deps-web.txt" "$here/deps-test.txt") ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -vE '^\s*(#|$)')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
