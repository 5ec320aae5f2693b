#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs each
# one: it replays the generated seeds, the kept regression inputs
# (fuzz/regressions/<target>/) and the corpus of earlier runs, then fuzzes.
# Fails on any crash, leak, sanitizer report or input slower than 2 seconds.
# Exits 0 with a message when clang is not installed.
#
# Environment (all optional):
#   QUORVANTA_FUZZ_SECONDS   fuzzing time per target (default 20)
#   QUORVANTA_FUZZ_PARALLEL  targets run at once (default 1)
#   QUORVANTA_FUZZ_TARGETS   names of the targets to run (default: all)
#   QUORVANTA_FUZZ_BUILD     build folder (default build/fuzz)
#   QUORVANTA_JOBS           build jobs (default 3)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVANTA_FUZZ_BUILD:-$root/build/fuzz}
seconds=${QUORVANTA_FUZZ_SECONDS:-20}
parallel=${QUORVANTA_FUZZ_PARALLEL:-1}
jobs=${QUORVANTA_JOBS:-3}

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "fuzz: clang is not installed; skipping the fuzz targets"
  exit 0
fi

mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORVANTA_SANITIZE=OFF \
    -DQUORVANTA_BUILD_FUZZ=ON -DQUORVANTA_BUILD_GUI=OFF -DQUORVANTA_BUILD_BENCH=OFF \
    -DQUORVANTA_BUILD_TESTS=ON >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  echo "fuzz: FAILED to configure the fuzz build"
  exit 1
fi
if [ ! -s "$build/fuzz/targets.txt" ]; then
  grep -h "Fuzz targets skipped" "$build/configure.log"
  echo "fuzz: no fuzz targets configured; skipping"
  exit 0
fi
if ! cmake --build "$build" -j "$jobs" --target quorvanta_fuzz >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  echo "fuzz: FAILED to build the fuzz targets"
  exit 1
fi

targets=${QUORVANTA_FUZZ_TARGETS:-$(cat "$build/fuzz/targets.txt")}
seeds=$build/seeds
results=$build/results
rm -rf "$seeds" "$results"
mkdir -p "$seeds" "$results"
if [ -x "$build/fuzz/quorvanta_fuzz_seeds" ]; then
  if ! "$build/fuzz/quorvanta_fuzz_seeds" "$seeds" >"$results/seeds.log" 2>&1; then
    cat "$results/seeds.log"
    echo "fuzz: FAILED to generate the seeds"
    exit 1
  fi
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
# The targets write every input to a file; a memory file system keeps that cheap.
scratch=/dev/shm
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch=$build
TMPDIR=$(mktemp -d "$scratch/quorvanta-fuzz.XXXXXX") || exit 1
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# Runs one target; its log goes to results/<name>.log, its exit code to
# results/<name>.rc.
run_target() {
  local name=$1
  local corpus=$build/corpus/$name artifacts=$build/artifacts/$name/
  local inputs=("$corpus")
  mkdir -p "$corpus" "$artifacts" "$seeds/$name"
  inputs+=("$seeds/$name")
  [ -d "$root/fuzz/regressions/$name" ] && inputs+=("$root/fuzz/regressions/$name")
  local options=(-timeout=2 -max_total_time="$seconds" -print_final_stats=1
    -artifact_prefix="$artifacts")
  [ -f "$root/fuzz/dict/$name.dict" ] && options+=(-dict="$root/fuzz/dict/$name.dict")
  "$build/fuzz/fuzz_$name" "${options[@]}" "${inputs[@]}" >"$results/$name.log" 2>&1
  echo $? >"$results/$name.rc"
}

running=0
for name in $targets; do
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "fuzz: no target named $name"
    exit 1
  fi
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

# One summary line per target, then the end of the log of every failed one.
failed=""
printf '%-12s %-8s %12s %8s %8s %8s %8s\n' target result executions seconds cov ft corpus
for name in $targets; do
  log=$results/$name.log
  rc=$(cat "$results/$name.rc" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
  result=ok
  if [ "$rc" != 0 ]; then
    result=FAILED
  elif grep -qE '^==[0-9]+==ERROR:|runtime error:|^SUMMARY: [A-Za-z]*Sanitizer|fuzz check failed' "$log"; then
    result=FAILED
  fi
  printf '%-12s %-8s %12s %8s %8s %8s %8s\n' "$name" "$result" "${runs:--}" "${time:--}" \
    "${cov:--}" "${ft:--}" "${corp:--}"
  [ "$result" = ok ] || failed="$failed $name"
done
for name in $failed; do
  echo
  echo "==== fuzz_$name failed (exit $(cat "$results/$name.rc")); end of $results/$name.log:"
  tail -n 40 "$results/$name.log"
  ls "$build/artifacts/$name" 2>/dev/null | sed "s|^|  input kept: $build/artifacts/$name/|"
done
if [ -n "$failed" ]; then
  echo "fuzz: FAILED:$failed"
  exit 1
fi
echo "fuzz: all targets passed ($seconds s each)"
