#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace Quorvanta {

// The worker threads of a queue that their owner guards: one per processor this thread may run
// on, but one, at most four; none on a single processor.
class WorkerThreads {
public:
  // Starts the workers, each running `work`; fewer when the system makes no more threads. When
  // an allocation fails, calls `stop` (which must make the started ones return and Join them)
  // and rethrows.
  void Start(const std::function<void()>& work, const std::function<void()>& stop);
  // Waits until every worker has returned (the owner has told them to).
  void Join();
  bool Empty() const { return threads.empty(); }

private:
  std::vector<std::thread> threads;
};

} // namespace Quorvanta
