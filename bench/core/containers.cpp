// Comic container benchmark: listing (Create + Load) and reading every page through ReadEntry,
// each beside its floor, measured in the same run: one open of the archive that lists, or reads
// every entry in sequence, through minizip or libarchive directly. Archives are never kept open
// by ComicFile, so the page reads pay one open (and a lookup) per page on top of the floor.
//
// Fixtures: a 200-page CBZ of deflated entries of 1 MB of incompressible bytes, and a 200-page
// CBR of stored entries of the same size, generated into a temporary folder.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <minizip/unzip.h>

#include "core/ComicFile.h"
#include "core/Utf8LocaleGuard.h"
#include "tests/support/core/BenchmarkPairs.h"
#include "tests/support/core/Rar4Builder.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"

namespace {

constexpr int pageCount = 200;
constexpr std::size_t pageSize = 1024 * 1024;

struct Fixtures {
  QuorvantaTest::TempDir dir;
  std::string cbz = dir.File("bench.cbz");
  std::string cbr = dir.File("bench.cbr");

  Fixtures() {
    std::mt19937_64 random(42);
    std::vector<QuorvantaTest::ZipEntry> zipEntries;
    std::vector<QuorvantaTest::Rar4Entry> rarEntries;
    for (int i = 0; i < pageCount; ++i) {
      std::string bytes(pageSize, '\0');
      for (std::size_t at = 0; at < bytes.size(); at += 8) {
        const std::uint64_t value = random();
        std::memcpy(bytes.data() + at, &value, 8);
      }
      char name[32];
      std::snprintf(name, sizeof name, "page%03d.jpg", i);
      zipEntries.push_back({name, bytes, QuorvantaTest::ZipMethod::Deflated});
      rarEntries.push_back({name, std::move(bytes)});
    }
    QuorvantaTest::BuildZip(cbz, zipEntries);
    QuorvantaTest::BuildRar4(cbr, rarEntries);
  }
};

Fixtures& Files() {
  static Fixtures fixtures;
  return fixtures;
}

std::unique_ptr<Quorvanta::ComicFile> Loaded(const std::string& path) {
  std::unique_ptr<Quorvanta::ComicFile> comic = Quorvanta::ComicFile::Create(path.c_str());
  comic->Load();
  return comic;
}

void CreateLoad(benchmark::State& state, const std::string& path) {
  for (auto _ : state)
    benchmark::DoNotOptimize(Loaded(path)->GetPageCount());
}

void ReadPages(benchmark::State& state, const std::string& path) {
  const std::unique_ptr<Quorvanta::ComicFile> comic = Loaded(path);
  const std::list<std::string> pages = comic->GetPages();
  Quorvanta::VByteArray out;
  for (auto _ : state)
    for (const std::string& page : pages) {
      comic->ReadEntry(page.c_str(), out);
      benchmark::DoNotOptimize(out.Data());
    }
}

// The zip floor: one open, then every entry in turn (its name, and its bytes when `read`).
void ZipFloor(benchmark::State& state, bool read) {
  std::vector<char> buffer(pageSize);
  char name[512];
  for (auto _ : state) {
    unzFile zip = unzOpen64(Files().cbz.c_str());
    for (int result = unzGoToFirstFile(zip); result == UNZ_OK; result = unzGoToNextFile(zip)) {
      unz_file_info64 info;
      unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
      if (read) {
        unzOpenCurrentFile(zip);
        benchmark::DoNotOptimize(unzReadCurrentFile(zip, buffer.data(), buffer.size()));
        unzCloseCurrentFile(zip);
      }
    }
    unzClose(zip);
  }
}

// The rar floor: one open, then every entry in turn (its name, and its bytes when `read`).
void RarFloor(benchmark::State& state, bool read) {
  std::vector<char> buffer(pageSize);
  const Quorvanta::Utf8LocaleGuard locale;
  for (auto _ : state) {
    archive* rar = archive_read_new();
    archive_read_support_format_rar(rar);
    archive_read_support_format_rar5(rar);
    archive_read_open_filename(rar, Files().cbr.c_str(), 64 * 1024);
    archive_entry* entry;
    while (archive_read_next_header(rar, &entry) == ARCHIVE_OK) {
      benchmark::DoNotOptimize(archive_entry_pathname_utf8(entry));
      if (read)
        benchmark::DoNotOptimize(archive_read_data(rar, buffer.data(), buffer.size()));
    }
    archive_read_free(rar);
  }
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Files();
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"CBZ Create+Load", "CBZ floor: list in one open"},
      {"CBZ ReadEntry every page", "CBZ floor: read all in one open"},
      {"CBR Create+Load", "CBR floor: list in one open"},
      {"CBR ReadEntry every page", "CBR floor: read all in one open"},
  };
  const auto add = [](const std::string& name, auto function) {
    benchmark::RegisterBenchmark(name.c_str(), function)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
  };
  add(pairs[0].first, [](benchmark::State& s) { CreateLoad(s, Files().cbz); });
  add(pairs[0].second, [](benchmark::State& s) { ZipFloor(s, false); });
  add(pairs[1].first, [](benchmark::State& s) { ReadPages(s, Files().cbz); });
  add(pairs[1].second, [](benchmark::State& s) { ZipFloor(s, true); });
  add(pairs[2].first, [](benchmark::State& s) { CreateLoad(s, Files().cbr); });
  add(pairs[2].second, [](benchmark::State& s) { RarFloor(s, false); });
  add(pairs[3].first, [](benchmark::State& s) { ReadPages(s, Files().cbr); });
  add(pairs[3].second, [](benchmark::State& s) { RarFloor(s, true); });
  QuorvantaTest::PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPairs(pairs);
  benchmark::Shutdown();
}
