#pragma once

// For tests of code that must never wait on a FIFO put in place of a file: should the code still
// be running after ten seconds, the watchdog opens a writer on each FIFO, which ends a wait in an
// open or read, and remembers that it had to. Header only.
//
//   FifoWatchdog watchdog({path});
//   CodeUnderTest();
//   EXPECT_FALSE(watchdog.Finish());

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace QuorvantaTest {

class FifoWatchdog {
public:
  explicit FifoWatchdog(std::vector<std::string> fifos)
      : paths(std::move(fifos)), thread([this] { Watch(); }) {}
  ~FifoWatchdog() { Finish(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Ends the watch; whether the code had to be freed from a wait.
  bool Finish() {
    done = true;
    if (thread.joinable())
      thread.join();
    return hung;
  }

private:
  void Watch() {
    for (int i = 0; !done; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (i >= 100) {
        hung = true;
        for (const std::string& path : paths)
          close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
      }
    }
  }

  std::vector<std::string> paths;
  std::atomic<bool> done = false, hung = false;
  std::thread thread;
};

} // namespace QuorvantaTest
