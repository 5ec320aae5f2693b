#!/usr/bin/env bash
# Installs what is needed, builds the reader (release build) and starts it
# with the comic files given on the command line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${QUORVANTA_BUILD:-$root/build/release}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORVANTA_BUILD_TESTS=OFF -DQUORVANTA_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
if [ ! -x "$build/app/quorvanta" ]; then
  echo "The build did not make the reader program $build/app/quorvanta." >&2
  exit 1
fi
exec "$build/app/quorvanta" "$@"
