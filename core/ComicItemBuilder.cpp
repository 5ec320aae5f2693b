/*
 * Builds each batch of jobs on the queue's workers when there are any, else at once.
 */
#include "core/ComicItemBuilder.h"

#include <utility>

namespace Quorvanta {

void ComicItemBuilder::Add(std::vector<Job> jobs) {
  if (jobs.empty())
    return;
  if (!queue.HasWorkers()) {
    Build(jobs);
    return;
  }
  // The batch is moved into the task, so it outlives the caller's vector.
  queue.PushBack([this, jobs = std::move(jobs)] { Build(jobs); });
}

void ComicItemBuilder::Build(const std::vector<Job>& jobs) const {
  for (const Job& job : jobs)
    *job.slot = make(job.entry, job.format);
}

} // namespace Quorvanta
