// A queue's tasks run once each, on the shared workers or in Wait, whichever takes them first;
// the first failure comes out of Wait and no task queued after it runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/WorkQueue.h"

namespace {

using Quorvanta::WorkQueue;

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

} // namespace
