#!/usr/bin/env bash
# Configures (once) and builds the tree in build/. Shared by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler cache hits across several checkouts of the tree.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
# Qt's moc step does not notice headers that the source globs pick up after
# the first configure; dropping its stamps makes it rescan (it only re-runs
# moc where something changed).
find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD_DIR" --parallel "${BV_JOBS:-$(nproc)}"
