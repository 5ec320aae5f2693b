#!/usr/bin/env bash
# Builds the reader program as users get it: the release build, without tests and benchmarks, in
# $QUORVANTA_BUILD (default build/release), with $QUORVANTA_JOBS jobs (default: every processor).
# run.sh starts what it makes; the test command builds it too, so that a source that leans on the
# test build's precompiled headers for an include fails there as it would here.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVANTA_BUILD:-$root/build/release}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORVANTA_BUILD_TESTS=OFF -DQUORVANTA_BUILD_BENCH=OFF
cmake --build "$build" -j "${QUORVANTA_JOBS:-$(nproc)}"
if [ ! -x "$build/app/quorvanta" ]; then
  echo "The build did not make the reader program $build/app/quorvanta." >&2
  exit 1
fi
