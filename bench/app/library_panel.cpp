// Library panel benchmark: a generated library of 100,000 empty comic files in 1,000 folders, one
// series of 100 issues per folder (so the Smart Sort tree has groups as in a collection).
// In one run: the bare walk of the tree (opendir/readdir/stat), ComicLibrary::Refresh of it, and
// the panel's RebuildTrees (the rescan plus the three view trees), each beside the one before.
// Run with QT_QPA_PLATFORM=offscreen when no display is at hand.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include <QApplication>

#include "app/common/Platform.h"
#include "app/settings/Configuration.h"
#include "panels/libraries/LibraryViewContent.h"
#include "tests/support/core/BenchmarkPairs.h"
#include "tests/support/core/GeneratedLibrary.h"
#include "tests/support/core/LibraryScanBenchmarks.h"

namespace {

constexpr int topFolders = 20;
constexpr int subfoldersEach = 49;  // 20 + 20 * 49 = 1,000 folders
constexpr int filesPerFolder = 100; // 1,000 * 100 = 100,000 comics

QuorvantaTest::GeneratedLibrary& Files() {
  static QuorvantaTest::GeneratedLibrary library(
      topFolders, subfoldersEach, filesPerFolder,
      QuorvantaTest::GeneratedLibrary::Names::SeriesPerFolder);
  return library;
}

void Walk(benchmark::State& state) {
  QuorvantaTest::BenchmarkWalk(state, Files().Path());
}

void Refresh(benchmark::State& state) {
  QuorvantaTest::BenchmarkRefresh(state, Files().Path());
}

void RebuildTrees(benchmark::State& state) {
  Configuration::Instance().AddLibrary("Generated", Files().Path().c_str());
  LibraryViewContent panel;
  for (auto _ : state)
    panel.RebuildTrees();
  state.counters["comics"] = Configuration::Instance().GetTotalComicCount();
  Configuration::Instance().RemoveLibrary("Generated");
}

} // namespace

int main(int argc, char** argv) {
  TuneMemoryAllocator(); // as the program does
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Files();
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Refresh", "Walk: opendir/readdir/stat"},
      {"RebuildTrees", "Refresh"},
  };
  const std::vector<std::pair<const char*, void (*)(benchmark::State&)>> runs = {
      {"Walk: opendir/readdir/stat", Walk}, {"Refresh", Refresh}, {"RebuildTrees", RebuildTrees}};
  for (const auto& [name, function] : runs)
    benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->MinTime(2.0);
  QuorvantaTest::PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPairs(pairs);
  benchmark::Shutdown();
}
