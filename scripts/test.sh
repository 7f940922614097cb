#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
jobs=${TEBRUN_JOBS:-$(nproc)}
# Tests at most eight at a time: the server tests wait on real processes, which a machine kept
# full by the browser and the sanitizers slows past their limits.
test_jobs=${TEBRUN_TEST_JOBS:-$((jobs < 8 ? jobs : 8))}
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# The web player (emscripten), which the browser tests play in headless Chromium; here they fail
# rather than skip when it or the browser is missing.
if grep -q '"name": "web"' CMakePresets.json; then
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
  export TEBRUN_REQUIRE_WEB=1
fi

# The server tests' PostgreSQL run has a cluster of its own, which ctest starts and stops
# (tests/server/CMakeLists.txt); should this script be stopped first, the trap stops it.
ctest_pid=""
stop_cluster() {
  if [ -n "$ctest_pid" ]; then
    kill -TERM "$ctest_pid" 2>/dev/null || true
    wait "$ctest_pid" 2>/dev/null || true
  fi
  scripts/pg-cluster.sh stop --record build/asan/tests/server/postgresql-cluster || true
}
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# In the background, so that a signal to this script is handled at once rather than after the
# last test.
ctest --preset asan -j "$test_jobs" --timeout 300 "$@" &
ctest_pid=$!
status=0
wait "$ctest_pid" || status=$?
ctest_pid=""
exit "$status"
