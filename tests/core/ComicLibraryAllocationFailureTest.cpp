// A library scan that runs out of memory part-way leaves nothing of that scan behind: every
// allocation of the scan, on its thread or a worker's, is made to fail in turn, and after each
// failure the library is empty with a count of 0, so a count never includes comics that no list
// holds.

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/ComicLibrary.h"
#include "tests/support/core/TestSupport.h"

namespace {

// Allocations still allowed, on any thread, before the next one fails; negative: no limit.
std::atomic<long> allocationsLeft = -1;

} // namespace

void* operator new(std::size_t size) {
  long left = allocationsLeft.load();
  while (left > 0 && !allocationsLeft.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0)
    throw std::bad_alloc();
  if (void* memory = std::malloc(size ? size : 1))
    return memory;
  throw std::bad_alloc();
}

// The replaced operator new takes its memory from malloc, so free is the matching release. GCC 12
// sees only the library's pairing once the delete is inlined and warns falsely.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

// Runs the test on at most two processors, so that the scans share one worker, started by the
// first: the failures inside and around it all come, on any machine alike.
class TwoProcessors {
public:
  TwoProcessors() {
    sched_getaffinity(0, sizeof before, &before);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
      if (CPU_ISSET(cpu, &before)) {
        CPU_SET(cpu, &two);
        ++kept;
      }
    sched_setaffinity(0, sizeof two, &two);
  }
  ~TwoProcessors() { sched_setaffinity(0, sizeof before, &before); }

private:
  cpu_set_t before;
};

TEST(ComicLibraryAllocationFailureTest, EveryFailedAllocationLeavesAnEmptyLibrary) {
  const TwoProcessors processors;
  QuorvantaTest::TempDir dir;
  for (const char* file : {"a/Batman 001.cbz", "a/b/Saga 002.cbr", "Spawn 003.jpg"}) {
    const std::filesystem::path path = std::filesystem::path(dir.Path()) / file;
    std::filesystem::create_directories(path.parent_path());
    QuorvantaTest::WriteFile(path.string(), "");
  }
  Quorvanta::ComicLibrary library(dir.Path().c_str());

  // Every allocation fails in turn: first in the process's first scans, which start the
  // workers, then in scans after a whole one, so that a failure has something to leave behind.
  int failures = 0;
  for (const bool afterWholeScan : {false, true}) {
    for (long allowed = 0;; ++allowed) {
      if (afterWholeScan) {
        library.Refresh();
        ASSERT_EQ(library.GetItemCount(), 3);
      }
      allocationsLeft = allowed;
      try {
        library.Refresh();
        allocationsLeft = -1;
        break;
      } catch (const std::bad_alloc&) {
        allocationsLeft = -1;
        ++failures;
        EXPECT_EQ(library.GetItemCount(), 0) << "after " << allowed << " allocations";
        EXPECT_TRUE(library.GetItemsByName().empty());
        EXPECT_TRUE(library.GetItemsByDate().empty());
        EXPECT_TRUE(library.GetRoot().GetSubfolders().empty());
        EXPECT_TRUE(library.GetRoot().GetItems().empty());
        if (afterWholeScan) { // before one the root may not have its path yet
          EXPECT_EQ(library.GetRoot().GetPath(), dir.Path());
        }
      }
    }
  }
  EXPECT_GT(failures, 10);
  EXPECT_EQ(library.GetItemCount(), 3);
}

} // namespace
