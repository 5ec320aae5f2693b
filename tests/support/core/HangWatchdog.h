#pragma once

// For tests of code that must never wait for good: should the code still be running after ten
// seconds, the watchdog calls `release` every tenth of a second (it ends the wait: opens a writer
// on a FIFO, removes a folder put in a lock's place) and remembers that it had to. Header only.
//
//   HangWatchdog watchdog([] { RemoveTheBlocker(); });
//   CodeUnderTest();
//   EXPECT_FALSE(watchdog.Finish());

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace QuorvantaTest {

class HangWatchdog {
public:
  explicit HangWatchdog(std::function<void()> releaseWait)
      : release(std::move(releaseWait)), thread([this] { Watch(); }) {}
  ~HangWatchdog() { Finish(); }
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;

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
        release();
      }
    }
  }

  std::function<void()> release;
  std::atomic<bool> done = false, hung = false;
  std::thread thread;
};

} // namespace QuorvantaTest
