#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace Quorvanta {

// One owner's tasks, run by the process's worker threads. The workers are shared by every queue
// and outlive them: started with the first queue, one per processor the thread making it may
// run on, less one, at most four (none on a single processor), and kept until the process ends,
// static destruction included. So a queue costs a lock and a registration, never a thread. Workers
// take the queues' tasks in turn, each queue's from its front. An owner queues tasks, waits for
// them (running the queued ones itself meanwhile) and drops what is left when it goes. Used by one
// owner thread at a time.
class WorkQueue {
public:
  using Task = std::function<void()>;

  // Throws when an allocation fails (starting the workers included; the next queue tries again).
  WorkQueue();
  // Drops the tasks not started and waits for the running ones.
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Without workers a queued task runs only in Wait: owners then do the work at once instead.
  bool HasWorkers() const;
  // Queues `tasks` ahead of those queued before, in the order given.
  void PushFront(std::vector<Task> tasks);
  // Queues `task` behind those queued before.
  void PushBack(Task task);
  // Runs queued tasks on this thread beside the workers and returns when every task has ended,
  // those that the tasks queue meanwhile included.
  // Rethrows the first failure of a task; the tasks still queued then were dropped, and so are
  // any queued later.
  void Wait();

  // Threads started by the workers since the process began, for tests of a scan's cost.
  static std::uint64_t ThreadsStarted();

private:
  struct Pool;

  // Runs the front task; `lock` holds the pool's mutex, released while the task runs.
  void RunFront(std::unique_lock<std::mutex>& lock);

  Pool& pool;
  // Guarded by the pool's mutex.
  std::deque<Task> tasks;
  int running = 0;
  std::exception_ptr failure;
};

} // namespace Quorvanta
