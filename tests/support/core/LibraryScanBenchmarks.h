#pragma once

// The measurements that the library benchmarks share, on a library folder: the bare walk
// (opendir/readdir/stat, the floor), the first scan of a new library, and ComicLibrary::Refresh
// of a library scanned before (a rescan). Header only, for the bench targets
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

inline void BenchmarkFirstScan(benchmark::State& state, const std::string& folder) {
  int comics = 0;
  for (auto _ : state) {
    Quorvanta::ComicLibrary library(folder.c_str());
    library.Refresh();
    benchmark::DoNotOptimize(comics = library.GetItemCount());
  }
  state.counters["comics"] = comics;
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
