// A queue's tasks run once each, on the shared workers or in Wait, whichever takes them first;
// the first failure comes out of Wait and no task queued after it runs; the workers outlive every
// queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/WorkQueue.h"
#include "tests/support/core/TestSupport.h"

namespace {

using Quorvanta::WorkQueue;

// Returns once the thread `id` of this process sleeps ("S" in its stat line).
void WaitUntilAsleep(pid_t id) {
  const std::string stat = "/proc/self/task/" + std::to_string(id) + "/stat";
  for (;; std::this_thread::yield()) {
    std::ifstream file(stat);
    std::string line;
    std::getline(file, line);
    const auto end = line.rfind(')');
    if (end != std::string::npos && line.compare(end, 3, ") S") == 0)
      return;
  }
}

TEST(WorkQueueTest, EveryTaskRunsOnceBeforeWaitReturns) {
  std::vector<int> runs(600, 0); // one slot per task, so no two tasks touch the same one
  const auto count = [&runs](int index) -> WorkQueue::Task {
    return [&runs, index] { ++runs[index]; };
  };
  WorkQueue queue;
  for (int batch = 0; batch < 3; ++batch) {
    std::vector<WorkQueue::Task> ahead;
    for (int task = 0; task < 100; ++task)
      ahead.push_back(count(batch * 200 + task));
    queue.PushFront(std::move(ahead));
    for (int task = 100; task < 200; ++task)
      queue.PushBack(count(batch * 200 + task));
  }
  queue.Wait();
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 600);
}

TEST(WorkQueueTest, FirstFailureComesOutOfWaitAndDropsLaterTasks) {
  WorkQueue queue;
  queue.PushBack([] { throw std::runtime_error("first"); });
  bool ran = false;
  for (int wait = 0; wait < 2; ++wait) {
    try {
      queue.Wait();
      ADD_FAILURE() << "no failure at wait " << wait;
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "first");
    }
    queue.PushBack([&ran] { ran = true; });
    queue.PushFront({[&ran] { ran = true; }});
  }
  EXPECT_FALSE(ran);
}

// A worker runs the owner's one task while the owner sleeps in Wait; the task queues another on
// its own queue and ends, and its worker turns to the other queue's task. Every other worker is
// held by the other queue, so only Wait can run the task queued last.
TEST(WorkQueueTest, WaitRunsWhatATaskQueuesWhileItWaits) {
  std::latch release(1), firstStarted(1);
  std::atomic<bool> ownerWaits = false;
  bool queuedRan = false;
  const pid_t owner = gettid();
  WorkQueue queue;
  WorkQueue other;
  if (!queue.HasWorkers())
    return QuorvantaTest::SkipForLackOf("a second processor: without workers Wait runs every task "
                                        "itself");
  const auto workers = static_cast<std::ptrdiff_t>(WorkQueue::ThreadsStarted());
  std::latch held(workers - 1);
  const auto hold = [&held, &release] {
    held.count_down();
    release.wait();
  };
  for (std::ptrdiff_t worker = 1; worker < workers; ++worker)
    other.PushBack(hold);
  held.wait();
  queue.PushBack([&] {
    firstStarted.count_down();
    ownerWaits.wait(false);
    WaitUntilAsleep(owner);
    queue.PushBack([&queuedRan] { queuedRan = true; });
  });
  firstStarted.wait();
  other.PushBack([&release] { release.wait(); });
  ownerWaits = true;
  ownerWaits.notify_one();
  queue.Wait();
  EXPECT_TRUE(queuedRan);
  release.count_down();
  other.Wait();
}

// Registered before the workers start, so exit runs it after the static objects made later are
// destroyed.
void RunAQueueWhileTheProcessEnds() {
  WorkQueue queue;
  bool ran = false;
  queue.PushBack([&ran] { ran = true; });
  queue.Wait();
  if (ran)
    std::fputs("the queued task ran\n", stderr);
}

// The workers outlive every queue, one that a thread uses while the process ends included.
TEST(WorkQueueDeathTest, AQueueUsedWhileTheProcessEndsStillRuns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts with no workers
  EXPECT_EXIT(
      {
        std::atexit(RunAQueueWhileTheProcessEnds);
        { WorkQueue first; } // starts the workers
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "the queued task ran");
}

} // namespace
