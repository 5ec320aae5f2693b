#include "core/WorkerThreads.h"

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

void WorkerThreads::Start(const std::function<void()>& work, const std::function<void()>& stop) {
  const int count = std::clamp(UsableProcessors() - 1, 0, 4);
  threads.reserve(count);
  try {
    for (int i = 0; i < count; ++i)
      threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer workers.
  } catch (...) {
    stop(); // an allocation failed: no thread may outlive the owner that was not made
    throw;
  }
}

void WorkerThreads::Join() {
  for (std::thread& thread : threads)
    thread.join();
  threads.clear();
}

} // namespace Quorvanta
