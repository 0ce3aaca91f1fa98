#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs them, each
# on one core in parallel, with address and undefined-behaviour sanitizers.
#   scripts/fuzz.sh [seconds per target (600)] [target ...]   (default: all)
# Each target starts from its seeds in fuzz/corpus/<target>/ and keeps what
# it finds in build-fuzz/corpus/<target>/; crashes and the log of each run
# land in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBV_FUZZ=ON -DBV_BUILD_TESTS=OFF -DBV_BUILD_BENCH=OFF
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build build-fuzz --parallel "${BV_JOBS:-$(nproc)}" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t" "fuzz/corpus/$t"
  (cd "build-fuzz/findings/$t" &&
   exec "../../fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
     "../../corpus/$t" "../../../fuzz/corpus/$t" >run.log 2>&1) &
  pids+=($!)
done
# A target that ends other than by its time running out (a crash, a
# sanitizer report, a timeout or too much memory) has found something: the
# end of its log is shown and the script fails.
status=0
for i in "${!pids[@]}"; do
  t=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    echo "$t: finding, see build-fuzz/findings/$t/" >&2
    tail -n 40 "build-fuzz/findings/$t/run.log" >&2 || true
    status=1
  fi
  { grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "build-fuzz/findings/$t/run.log" || true; } |
    sed "s/^/$t: /"
done
exit "$status"
