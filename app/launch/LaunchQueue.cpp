/*
 * Requests go into one queue, and the outermost call drains it in arrival order.
 */
#include "app/launch/LaunchQueue.h"

LaunchQueue::LaunchQueue(Handler handler) : handler(std::move(handler)) {}

void LaunchQueue::Request(std::string path, int page) {
  waiting.emplace_back(std::move(path), page);
  // A request made from inside the handler is only queued here, and the outer loop below runs it
  // next.
  if (busy)
    return;
  busy = true;
  // Clears `busy` however the loop ends, even if the handler throws.
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{busy};
  while (!waiting.empty()) {
    const auto [nextPath, nextPage] = std::move(waiting.front());
    waiting.pop_front();
    handler(nextPath, nextPage);
  }
}
