#pragma once

// The two measurements that the library benchmarks share, on a library folder: the bare walk
// (opendir/readdir/stat, the floor) and ComicLibrary::Refresh. Header only, for the bench targets
// (which link Google Benchmark).

#include <benchmark/benchmark.h>

#include <string>

#include "core/ComicLibrary.h"
#include "tests/support/core/GeneratedLibrary.h"

namespace QuorvantaTest {

inline void BenchmarkWalk(benchmark::State& state, const std::string& folder) {
  int files = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(files = GeneratedLibrary::Walk(folder));
  state.counters["comics"] = files;
}

inline void BenchmarkRefresh(benchmark::State& state, const std::string& folder) {
  Quorvanta::ComicLibrary library(folder.c_str());
  for (auto _ : state) {
    library.Refresh();
    benchmark::DoNotOptimize(library.GetItemCount());
  }
  state.counters["comics"] = library.GetItemCount();
}

} // namespace QuorvantaTest
