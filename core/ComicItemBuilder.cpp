#include "core/ComicItemBuilder.h"

#include <algorithm>
#include <system_error>

#include <sched.h>

namespace Quorvanta {

namespace {

// The processors this thread may run on (taskset and cgroups included).
int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return 1;
  return CPU_COUNT(&set);
}

} // namespace

int ComicItemBuilder::WorkerCount() {
  return std::clamp(UsableProcessors() - 1, 0, 4);
}

ComicItemBuilder::ComicItemBuilder(Maker make) : make(std::move(make)) {
  const int count = WorkerCount();
  workers.reserve(count);
  try {
    for (int i = 0; i < count; ++i)
      workers.emplace_back(&ComicItemBuilder::Work, this);
  } catch (const std::system_error&) {
    // Fewer workers (none: Add builds at once).
  } catch (...) {
    Stop(); // an allocation failed: no thread may outlive the object that was not made
    throw;
  }
}

ComicItemBuilder::~ComicItemBuilder() {
  Stop();
}

void ComicItemBuilder::Add(std::vector<Job> jobs) {
  if (jobs.empty())
    return;
  if (workers.empty()) {
    Build(jobs);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(std::move(jobs));
  }
  ready.notify_one();
}

void ComicItemBuilder::Finish() {
  Stop();
  if (failure)
    std::rethrow_exception(failure);
  // Left only when the workers stopped at a failure.
  for (std::vector<Job>& jobs : queue)
    Build(jobs);
  queue.clear();
}

void ComicItemBuilder::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    closed = true;
  }
  ready.notify_all();
  for (std::thread& worker : workers)
    worker.join();
  workers.clear();
}

void ComicItemBuilder::Work() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    ready.wait(lock, [this] { return closed || !queue.empty(); });
    if (queue.empty() || failure)
      return;
    std::vector<Job> jobs = std::move(queue.front());
    queue.pop_front();
    lock.unlock();
    try {
      Build(jobs);
    } catch (...) {
      lock.lock();
      failure = std::current_exception();
      return;
    }
    lock.lock();
  }
}

void ComicItemBuilder::Build(std::vector<Job>& jobs) const {
  for (Job& job : jobs)
    *job.slot = make(job.entry);
}

} // namespace Quorvanta
