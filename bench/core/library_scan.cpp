// Library scan benchmark: ComicLibrary::Refresh over a generated tree of 20,000 empty comic files
// in 400 folders, beside its floor, a bare recursive opendir/readdir/stat walk of the same tree
// measured in the same run. Also SeriesName construction per name beside one plain match of the
// compiled pattern against the whole file name (a reference, not a floor: the parser starts its
// match past the text that cannot change the result, so it does less), and sorting 20,000 names
// in smart-sort order beside a byte-wise sort of the same file names.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <boost/regex.hpp>
#include <dirent.h>
#include <sys/stat.h>

#include "core/ComicLibrary.h"
#include "core/SeriesName.h"
#include "tests/support/core/BenchmarkPairs.h"
#include "tests/support/core/TestSupport.h"

namespace {

constexpr int topFolders = 20;
constexpr int subfoldersEach = 19; // 20 + 20 * 19 = 400 folders
constexpr int filesPerFolder = 50; // 400 * 50 = 20,000 comics

// A comic file name in one of the usual shapes.
std::string ComicName(std::mt19937& random, int number) {
  static const char* const first[] = {"Batman", "Saga",      "Invincible", "X-Men", "Sandman",
                                      "Fables", "Watchmen",  "Hellboy",    "Spawn", "Monstress",
                                      "Paper",  "Daredevil", "Y The Last", "Locke", "Preacher"};
  static const char* const second[] = {"",         " Girls",   " Legacy", " and Key", " Annual",
                                       " Special", " Returns", " 2099",   " Origins", " Tales"};
  const std::string series =
      std::string(first[random() % std::size(first)]) + second[random() % std::size(second)];
  char buffer[160];
  const int issue = number % 250 + 1;
  const int year = 1990 + static_cast<int>(random() % 35);
  switch (random() % 6) {
  case 0:
    std::snprintf(buffer, sizeof buffer, "%s %03d (%d).cbz", series.c_str(), issue, year);
    break;
  case 1:
    std::snprintf(buffer, sizeof buffer, "%s V%d %03d.cbr", series.c_str(), 1 + issue % 4, issue);
    break;
  case 2:
    std::snprintf(buffer, sizeof buffer, "%s - vol %d - %03d.cbz", series.c_str(), 1 + issue % 3,
                  issue);
    break;
  case 3:
    std::snprintf(buffer, sizeof buffer, "%s #%d.5.cbz", series.c_str(), issue);
    break;
  case 4:
    std::snprintf(buffer, sizeof buffer, "%s %03d (%d) (digital) (Scanner-Empire).cbz",
                  series.c_str(), issue, year);
    break;
  default:
    std::snprintf(buffer, sizeof buffer, "%s Vol %d %03d Pt %d.cbz", series.c_str(), 1 + issue % 2,
                  issue, 1 + issue % 3);
    break;
  }
  return buffer;
}

struct Tree {
  QuorvantaTest::TempDir dir;
  std::vector<std::string> paths;

  Tree() {
    std::mt19937 random(42);
    std::vector<std::string> folders;
    for (int top = 0; top < topFolders; ++top) {
      const std::string topFolder = dir.File("Publisher " + std::to_string(top));
      folders.push_back(topFolder);
      for (int sub = 0; sub < subfoldersEach; ++sub)
        folders.push_back(topFolder + "/Series " + std::to_string(sub));
    }
    int number = 0;
    for (const std::string& folder : folders) {
      std::filesystem::create_directories(folder);
      for (int file = 0; file < filesPerFolder; ++file, ++number) {
        // Distinct names within a folder: the running number is part of every name.
        const std::string path =
            folder + "/" + std::to_string(number) + " " + ComicName(random, number);
        QuorvantaTest::WriteFile(path, "");
        paths.push_back(path);
      }
    }
  }
};

Tree& Files() {
  static Tree tree;
  return tree;
}

void Refresh(benchmark::State& state) {
  Quorvanta::ComicLibrary library(Files().dir.Path().c_str());
  for (auto _ : state) {
    library.Refresh();
    benchmark::DoNotOptimize(library.GetItemCount());
  }
  state.counters["comics"] = library.GetItemCount();
}

// opendir/readdir and one stat per entry, into every folder: what any scan must do.
int Walk(const std::string& folder) {
  int files = 0;
  DIR* directory = opendir(folder.c_str());
  if (!directory)
    return 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
      continue;
    if (S_ISDIR(info.st_mode))
      files += Walk(path);
    else
      ++files;
  }
  closedir(directory);
  return files;
}

void WalkFloor(benchmark::State& state) {
  int files = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(files = Walk(Files().dir.Path()));
  state.counters["comics"] = files;
}

void ConstructNames(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& path : Files().paths)
      benchmark::DoNotOptimize(Quorvanta::SeriesName(path.c_str()));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Files().paths.size()));
}

// One plain match of the compiled pattern against each whole file name.
void MatchFloor(benchmark::State& state) {
  boost::regex pattern;
  pattern.imbue(std::locale::classic());
  pattern.assign(Quorvanta::SeriesName::Pattern);
  std::vector<std::string> fileNames;
  for (const std::string& path : Files().paths)
    fileNames.push_back(Quorvanta::SeriesName(path.c_str()).GetFileName());
  boost::smatch match;
  for (auto _ : state)
    for (const std::string& name : fileNames)
      benchmark::DoNotOptimize(boost::regex_match(name, match, pattern));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fileNames.size()));
}

void SortNames(benchmark::State& state) {
  std::vector<Quorvanta::SeriesName> names;
  for (const std::string& path : Files().paths)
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
  for (const std::string& path : Files().paths)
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

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Files();
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Refresh", "Refresh floor: opendir/readdir/stat walk"},
      {"SeriesName x20000", "SeriesName ref: whole-name match x20000"},
      {"Sort 20000 SeriesNames", "Sort floor: 20000 byte-wise strings"},
  };
  const std::vector<void (*)(benchmark::State&)> functions = {Refresh,    WalkFloor, ConstructNames,
                                                              MatchFloor, SortNames, SortFloor};
  for (size_t i = 0; i < functions.size(); ++i) {
    const std::string& name = i % 2 ? pairs[i / 2].second : pairs[i / 2].first;
    benchmark::RegisterBenchmark(name.c_str(), functions[i])
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
  }
  QuorvantaTest::PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPairs(pairs);
  std::printf("(SeriesName per name: %.3f us)\n",
              reporter.times["SeriesName x20000"] * 1000.0 / Files().paths.size());
  benchmark::Shutdown();
}
