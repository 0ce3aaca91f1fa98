#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#
#   ./test.sh                   the normal build in build/ and its tests
#   ./test.sh --sanitizers      the same, then the sanitizer build in
#                               build-san/ (address, undefined behaviour,
#                               float-to-int overflow; every finding aborts)
#                               and every test again under it
#   ./test.sh --sanitizers-only the sanitizer pass alone
set -euo pipefail
cd "$(dirname "$0")"
normal=1
sanitizers=0
case "${1:-}" in
  "") ;;
  --sanitizers) sanitizers=1 ;;
  --sanitizers-only) normal=0; sanitizers=1 ;;
  *) echo "usage: $0 [--sanitizers | --sanitizers-only]" >&2; exit 2 ;;
esac
jobs=${BV_JOBS:-$(nproc)}
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

if [ "$normal" = 1 ]; then
  bash scripts/build.sh
  (cd build && ctest --output-on-failure --parallel "$jobs" --timeout 600)
fi

if [ "$sanitizers" = 1 ]; then
  BUILD_DIR=build-san bash scripts/build.sh -DBV_SANITIZE=ON -DBV_BUILD_BENCH=OFF
  # Every finding ends the program with a report; leaks are reported at exit.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:check_initialization_order=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Instrumented tests need about three times the time and memory: half the
  # jobs and a longer limit per test.
  (cd build-san && ctest --output-on-failure --parallel "$(( (jobs + 1) / 2 ))" --timeout 1200)
fi
