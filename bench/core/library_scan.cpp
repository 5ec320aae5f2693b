// Library scan benchmark: ComicLibrary::Refresh over a generated tree of 20,000 empty comic files
// in 400 folders, beside its floor, a bare recursive opendir/readdir/stat walk of the same tree
// measured in the same run. Also SeriesName construction per name beside one plain match of the
// compiled pattern against the whole file name (a reference, not a floor: the parser starts its
// match past the text that cannot change the result, so it does less), and sorting 20,000 names
// in smart-sort order beside a byte-wise sort of the same file names.
//
// Then a collection of 100,000 files in 1,000 folders named like "Series 012 V3 045 (2015).cbz":
// the first scan of a new library and the rescan of a scanned one, each beside the walk of the
// same tree (goals: the first scan at most 2 times the walk, at most 3 times pinned to two cores
// with taskset -c 0,1; the rescan at most 1.5 times the walk). Each of these is the best of five
// runs, the walk too, so that the other work of a busy machine weighs on them alike.
//
// Last, 10,000 libraries of one folder and one comic each, as a start with many small libraries
// sees them: a Refresh of every one beside the walk of every one (goal: at most 3 times the
// walks; a refresh starts no thread).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "core/SeriesName.h"
#include "core/SeriesNamePattern.h"
#include "tests/support/core/BenchmarkPairs.h"
#include "tests/support/core/GeneratedLibrary.h"
#include "tests/support/core/LibraryScanBenchmarks.h"

namespace {

constexpr int topFolders = 20;
constexpr int subfoldersEach = 19; // 20 + 20 * 19 = 400 folders
constexpr int filesPerFolder = 50; // 400 * 50 = 20,000 comics

QuorvantaTest::GeneratedLibrary& Files() {
  static QuorvantaTest::GeneratedLibrary library(topFolders, subfoldersEach, filesPerFolder);
  return library;
}

QuorvantaTest::GeneratedLibrary& Collection() {
  static QuorvantaTest::GeneratedLibrary library(
      20, 49, 100, QuorvantaTest::GeneratedLibrary::Names::VolumeIssueYear); // 100,000 files
  return library;
}

constexpr int smallLibraries = 10000;

// One folder per library, each holding one comic.
const std::vector<std::string>& SmallLibraries() {
  static QuorvantaTest::TempDir dir;
  static const std::vector<std::string> folders = [] {
    std::vector<std::string> made;
    for (int index = 0; index < smallLibraries; ++index) {
      made.push_back(dir.File("Library " + std::to_string(index)));
      std::filesystem::create_directory(made.back());
      QuorvantaTest::WriteFile(made.back() + "/Comic " + std::to_string(index) + ".cbz", "");
    }
    return made;
  }();
  return folders;
}

void SmallLibrariesWalk(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& folder : SmallLibraries())
      benchmark::DoNotOptimize(QuorvantaTest::GeneratedLibrary::Walk(folder));
}

void SmallLibrariesRefresh(benchmark::State& state) {
  std::vector<Quorvanta::ComicLibrary> libraries;
  for (const std::string& folder : SmallLibraries())
    libraries.emplace_back(folder.c_str());
  for (auto _ : state)
    for (Quorvanta::ComicLibrary& library : libraries) {
      library.Refresh();
      benchmark::DoNotOptimize(library.GetItemCount());
    }
}

void CollectionWalk(benchmark::State& state) {
  QuorvantaTest::BenchmarkWalk(state, Collection().Path());
}

void CollectionFirstScan(benchmark::State& state) {
  QuorvantaTest::BenchmarkFirstScan(state, Collection().Path());
}

void CollectionRescan(benchmark::State& state) {
  QuorvantaTest::BenchmarkRefresh(state, Collection().Path());
}

void Refresh(benchmark::State& state) {
  QuorvantaTest::BenchmarkRefresh(state, Files().Path());
}

void WalkFloor(benchmark::State& state) {
  QuorvantaTest::BenchmarkWalk(state, Files().Path());
}

void ConstructNames(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& path : Files().Files())
      benchmark::DoNotOptimize(Quorvanta::SeriesName(path.c_str()));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Files().Files().size()));
}

// One plain match of the compiled pattern against each whole file name.
void MatchFloor(benchmark::State& state) {
  const boost::regex& pattern = Quorvanta::SeriesNamePattern::Engine();
  std::vector<std::string> fileNames;
  for (const std::string& path : Files().Files())
    fileNames.push_back(Quorvanta::SeriesName(path.c_str()).GetFileName());
  boost::smatch match;
  for (auto _ : state)
    for (const std::string& name : fileNames)
      benchmark::DoNotOptimize(boost::regex_match(name, match, pattern));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fileNames.size()));
}

void SortNames(benchmark::State& state) {
  std::vector<Quorvanta::SeriesName> names;
  for (const std::string& path : Files().Files())
    names.emplace_back(path.c_str());
  std::shuffle(names.begin(), names.end(), std::mt19937(7));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Quorvanta::SeriesName> copy = names;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

void SortFloor(benchmark::State& state) {
  std::vector<std::string> names;
  for (const std::string& path : Files().Files())
    names.push_back(Quorvanta::SeriesName(path.c_str()).GetFileName());
  std::shuffle(names.begin(), names.end(), std::mt19937(7));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> copy = names;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

double MinOf(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Files();
  Collection();
  SmallLibraries();
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Refresh", "Refresh floor: opendir/readdir/stat walk"},
      {"SeriesName x20000", "SeriesName ref: whole-name match x20000"},
      {"Sort 20000 SeriesNames", "Sort floor: 20000 byte-wise strings"},
      {"100000: first scan", "100000: walk"},
      {"100000: rescan", "100000: walk"},
      {"10000 libraries: Refresh", "10000 libraries: walk"},
  };
  const std::vector<std::pair<const char*, void (*)(benchmark::State&)>> runs = {
      {"Refresh", Refresh},
      {"Refresh floor: opendir/readdir/stat walk", WalkFloor},
      {"SeriesName x20000", ConstructNames},
      {"SeriesName ref: whole-name match x20000", MatchFloor},
      {"Sort 20000 SeriesNames", SortNames},
      {"Sort floor: 20000 byte-wise strings", SortFloor},
      {"100000: walk", CollectionWalk},
      {"100000: first scan", CollectionFirstScan},
      {"100000: rescan", CollectionRescan},
      {"10000 libraries: walk", SmallLibrariesWalk},
      {"10000 libraries: Refresh", SmallLibrariesRefresh},
  };
  for (const auto& [name, function] : runs) {
    auto* run = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
    if (std::string(name).rfind("10000", 0) == 0) // a second or more each: the best of five
      run->Iterations(1)->Repetitions(5)->ComputeStatistics("min", MinOf)->ReportAggregatesOnly();
    else
      run->MinTime(1.0);
  }
  QuorvantaTest::PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPairs(pairs);
  std::printf("(SeriesName per name: %.3f us)\n",
              reporter.times["SeriesName x20000"] * 1000.0 / Files().Files().size());
  std::printf("goals: first scan at most 2x the walk (3x on two cores), rescan at most 1.5x,\n"
              "10000 libraries at most 3x their walks\n");
  benchmark::Shutdown();
}
