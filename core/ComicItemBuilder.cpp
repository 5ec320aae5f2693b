#include "core/ComicItemBuilder.h"

#include <utility>

namespace Quorvanta {

ComicItemBuilder::ComicItemBuilder(Maker make) : make(std::move(make)) {
  workers.Start([this] { Work(); }, [this] { Stop(); });
}

ComicItemBuilder::~ComicItemBuilder() {
  Stop();
}

void ComicItemBuilder::Add(std::vector<Job> jobs) {
  if (jobs.empty())
    return;
  if (workers.Empty()) {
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
  // Workers end only on an empty queue or at a failure, so every slot is filled unless one failed.
  if (failure)
    std::rethrow_exception(failure);
}

void ComicItemBuilder::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    closed = true;
  }
  ready.notify_all();
  workers.Join();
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
