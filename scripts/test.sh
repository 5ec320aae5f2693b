#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and the program as run.sh builds it, and runs all
# tests (ctest), then the short fuzz runs when the fuzz targets could be built.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVANTA_TEST_BUILD:-$root/build/test}
jobs=${QUORVANTA_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh" --tests
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANTA_SANITIZE=ON
cmake --build "$build" -j "$jobs"
QUORVANTA_JOBS=$jobs "$root/scripts/build-program.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside system libraries (fonts, graphics drivers) are not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
if [ -x "$root/fuzz/run-short.sh" ]; then
  # One target a processor: each still fuzzes for its full time.
  QUORVANTA_JOBS=$jobs QUORVANTA_FUZZ_PARALLEL=${QUORVANTA_FUZZ_PARALLEL:-$jobs} "$root/fuzz/run-short.sh"
fi
