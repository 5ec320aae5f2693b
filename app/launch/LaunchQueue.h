#pragma once

// Runs launch requests one at a time. A request made while another is being handled (its message
// box open, running a nested event loop) waits and runs after it, in the order of arrival, so at
// most one launch box is ever open and a flood of requests never deepens the stack. A request
// made while none is running runs at once, before Request returns. GUI thread only.

#include <deque>
#include <functional>
#include <string>
#include <utility>

class LaunchQueue {
public:
  // Opens the comic at the UTF-8 `path` at `page`; it may run a modal box.
  using Handler = std::function<void(const std::string& path, int page)>;

  explicit LaunchQueue(Handler handler);

  void Request(std::string path, int page);

private:
  Handler handler;
  std::deque<std::pair<std::string, int>> waiting;
  bool busy = false;
};
