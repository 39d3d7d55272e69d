#!/bin/sh
# Builds what the start-up benchmark needs and runs it on a display of its own, offline.
# Usage: bench/startup/run.sh [build-dir] [runs]
set -eu
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build/default}"
cmake --build "$build" --target zeko zeko_bench_startup_bare >/dev/null
exec "$here/tests/e2e/with_display.sh" -- node "$here/bench/startup/run.mjs" \
  "$build/shell/app/zeko" "$build/bench/startup/zeko_bench_startup_bare" "${2:-7}"
