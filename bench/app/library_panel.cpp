// Library panel benchmark: a generated library of 100,000 empty comic files in 1,000 folders, one
// series of 100 issues per folder (so the Smart Sort tree has groups as in a collection).
// In one run: the bare walk of the tree (opendir/readdir/stat), ComicLibrary::Refresh of it, and
// the panel's RebuildTrees (the rescan plus the three view trees), each beside the one before.
//
// Then the window's start, each in a fresh process (best of three), beside an idle start with
// no library: with 200,000 comics in 2,000 folders (goals: the first answer within 2.5 s of the
// start, peak memory under 450 MB; the Refresh command within 2 s, beside the walk of the same
// tree) and with 18 folders that each link twice to the next, one comic in the last (goal: the
// first answer within 3 s, under 400 MB).
// Run with QT_QPA_PLATFORM=offscreen when no display is at hand.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include "app/common/Platform.h"
#include "app/settings/Configuration.h"
#include "panels/libraries/LibraryViewContent.h"
#include "tests/support/core/BenchmarkPairs.h"
#include "tests/support/core/GeneratedLibrary.h"
#include "tests/support/core/LibraryScanBenchmarks.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/gui/WindowStartProbe.h"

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

using QuorvantaTest::WindowStartProbe;

// The fastest of three starts of the window on `folder` (by answer time).
WindowStartProbe::Figures BestStart(const QString& folder, bool refresh) {
  std::vector<WindowStartProbe::Figures> runs;
  for (int run = 0; run < 3; ++run)
    runs.push_back(WindowStartProbe::Measure(folder, refresh));
  return *std::min_element(runs.begin(), runs.end(),
                           [](const auto& a, const auto& b) { return a.answerMs < b.answerMs; });
}

double WalkMs(const std::string& folder) {
  double best = 1e12;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    QuorvantaTest::GeneratedLibrary::Walk(folder);
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
  }
  return best;
}

// Folders 0 to `levels`, each but the last holding two links to the next; one comic in the last.
std::string FanOutLibrary(const QuorvantaTest::TempDir& dir, int levels) {
  namespace fs = std::filesystem;
  for (int level = 0; level <= levels; ++level)
    fs::create_directories(dir.File(std::to_string(level)));
  for (int level = 0; level < levels; ++level)
    for (const char* link : {"a", "b"})
      fs::create_directory_symlink("../" + std::to_string(level + 1),
                                   dir.File(std::to_string(level) + "/" + link));
  QuorvantaTest::WriteFile(dir.File(std::to_string(levels) + "/Saga 1.cbz"), "");
  return dir.File("0");
}

void PrintStart(const char* what, const WindowStartProbe::Figures& start,
                const WindowStartProbe::Figures& idle, double answerGoalMs, double peakGoalMiB) {
  std::printf("%-34s %9.0f ms (idle %6.0f, x%5.2f, goal %5.0f ms: %s)  peak %6.0f MiB (idle "
              "%4.0f, goal %4.0f: %s)\n",
              what, start.answerMs, idle.answerMs, start.answerMs / idle.answerMs, answerGoalMs,
              start.answerMs > 0 && start.answerMs <= answerGoalMs ? "met" : "MISSED",
              start.answerPeakMiB, idle.answerPeakMiB, peakGoalMiB,
              start.answerPeakMiB > 0 && start.answerPeakMiB < peakGoalMiB ? "met" : "MISSED");
}

void MeasureStarts() {
  QTemporaryDir base;
  const QString idleFolder = WindowStartProbe::PrepareFolder(base.path(), "idle", {});
  const QuorvantaTest::GeneratedLibrary large(
      20, 99, 100, QuorvantaTest::GeneratedLibrary::Names::SeriesPerFolder);
  const QString largeFolder =
      WindowStartProbe::PrepareFolder(base.path(), "large", {{"Collection", large.Path()}});
  const QuorvantaTest::TempDir links;
  const QString fanOutFolder = WindowStartProbe::PrepareFolder(
      base.path(), "fan-out", {{"Linked", FanOutLibrary(links, 17)}});

  const WindowStartProbe::Figures idle = BestStart(idleFolder, false);
  const WindowStartProbe::Figures collection = BestStart(largeFolder, true);
  const double walk = WalkMs(large.Path());
  const WindowStartProbe::Figures fanOut = BestStart(fanOutFolder, false);
  std::printf("\nwindow start, each in a fresh process (best of 3; the walk best of 3)\n");
  PrintStart("200,000 comics, 2,000 folders", collection, idle, 2500, 450);
  PrintStart("17 levels of two links each", fanOut, idle, 3000, 400);
  std::printf("%-34s %9.0f ms (walk %6.0f, x%5.2f, goal 2000 ms: %s)  peak %6.0f MiB\n",
              "Refresh of 200,000 comics", collection.refreshMs, walk, collection.refreshMs / walk,
              collection.refreshMs > 0 && collection.refreshMs <= 2000 ? "met" : "MISSED",
              collection.refreshPeakMiB);
}

} // namespace

int main(int argc, char** argv) {
  WindowStartProbe::RunChildIfAsked(argc, argv);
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
  MeasureStarts();
}
