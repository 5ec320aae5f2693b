#!/usr/bin/env bash
# Writes pictures of the main window with a generated comic to build/screenshots/ (or the folder
# given): one-page.png, two-pages-thumbnails.png and magnifier.png. Runs the window under Xvfb
# when xvfb-run is there, else on the offscreen platform, with private settings folders.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVANTA_SCREENSHOT_BUILD:-$root/build/screenshots-build}
jobs=${QUORVANTA_JOBS:-$(nproc)}
out=$(mkdir -p "${1:-$root/build/screenshots}" && cd "${1:-$root/build/screenshots}" && pwd)

"$root/scripts/install-deps.sh" --tests
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANTA_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target ComicDesktopScreenshotsTest

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{home,config,data,runtime,work}
chmod 700 "$scratch/runtime"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
export XDG_RUNTIME_DIR=$scratch/runtime QUORVANTA_SCREENSHOT_DIR=$out
cd "$scratch/work"
if command -v xvfb-run > /dev/null; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tests/ComicDesktopScreenshotsTest"
else
  QT_QPA_PLATFORM=offscreen "$build/tests/ComicDesktopScreenshotsTest"
fi
ls -l "$out"/*.png
