#include "core/WorkQueue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <system_error>
#include <thread>

#include <sched.h>

namespace Quorvanta {

namespace {

std::atomic<std::uint64_t> threadsStarted = 0;

// The processors this thread may run on (taskset and cgroups included).
int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return 1;
  return CPU_COUNT(&set);
}

} // namespace

// The workers and the open queues. One mutex guards both and every queue's tasks: a task is a
// folder's listing or a batch of items, so the lock is taken a few times per folder.
struct WorkQueue::Pool {
  // Starts the workers; fewer when the system makes no more threads. When an allocation fails,
  // ends the started ones and rethrows.
  Pool() {
    const int count = std::clamp(UsableProcessors() - 1, 0, 4);
    threads.reserve(count);
    try {
      for (int i = 0; i < count; ++i) {
        threads.emplace_back([this] { Work(); });
        ++threadsStarted;
      }
    } catch (const std::system_error&) {
      // Fewer workers.
    } catch (...) {
      Close();
      throw;
    }
  }

  // Made at the first use and never destroyed, so that it outlives every queue: one that a
  // thread still uses while the process ends (after exit has destroyed the static objects)
  // included. Its workers wait for tasks until the process ends.
  static Pool& Shared() {
    static Pool& pool = *new Pool;
    return pool;
  }

  void Close() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      closed = true;
    }
    work.notify_all();
    for (std::thread& thread : threads)
      thread.join();
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      WorkQueue* queue = nullptr;
      while (!closed && !(queue = Next()))
        work.wait(lock);
      if (!queue)
        return;
      queue->RunFront(lock);
    }
  }

  // The next queue with a task, taking the queues in turn; null when none has one.
  WorkQueue* Next() {
    for (std::size_t step = 0; step < queues.size(); ++step) {
      WorkQueue* queue = queues[(turn + step) % queues.size()];
      if (!queue->tasks.empty()) {
        turn = (turn + step + 1) % queues.size();
        return queue;
      }
    }
    return nullptr;
  }

  std::mutex mutex;
  std::condition_variable work; // a task was queued, or the pool closes
  std::condition_variable idle; // a queue's running tasks all ended
  std::vector<WorkQueue*> queues;
  std::size_t turn = 0;
  bool closed = false;
  std::vector<std::thread> threads;
};

WorkQueue::WorkQueue() : pool(Pool::Shared()) {
  const std::lock_guard<std::mutex> lock(pool.mutex);
  pool.queues.push_back(this);
}

WorkQueue::~WorkQueue() {
  std::unique_lock<std::mutex> lock(pool.mutex);
  tasks.clear();
  pool.idle.wait(lock, [this] { return running == 0; });
  pool.queues.erase(std::find(pool.queues.begin(), pool.queues.end(), this));
  pool.turn = 0;
}

bool WorkQueue::HasWorkers() const {
  return !pool.threads.empty();
}

void WorkQueue::PushFront(std::vector<Task> more) {
  if (more.empty())
    return;
  {
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (failure)
      return;
    tasks.insert(tasks.begin(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
  }
  pool.work.notify_all();
}

void WorkQueue::PushBack(Task task) {
  {
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (failure)
      return;
    tasks.push_back(std::move(task));
  }
  pool.work.notify_one();
}

void WorkQueue::Wait() {
  std::unique_lock<std::mutex> lock(pool.mutex);
  // A running task may queue more, and its worker may turn to another queue: after the last
  // running task, look again.
  do {
    while (!tasks.empty())
      RunFront(lock);
    pool.idle.wait(lock, [this] { return running == 0; });
  } while (!tasks.empty());
  if (failure)
    std::rethrow_exception(failure);
}

void WorkQueue::RunFront(std::unique_lock<std::mutex>& lock) {
  Task task = std::move(tasks.front());
  tasks.pop_front();
  ++running;
  lock.unlock();
  std::exception_ptr failed;
  try {
    task();
  } catch (...) {
    failed = std::current_exception();
  }
  task = nullptr; // what the task holds goes outside the lock
  lock.lock();
  if (failed && !failure) {
    failure = failed;
    tasks.clear();
  }
  if (--running == 0)
    pool.idle.notify_all();
}

std::uint64_t WorkQueue::ThreadsStarted() {
  return threadsStarted;
}

} // namespace Quorvanta
