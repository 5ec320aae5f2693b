#pragma once

// Simulates a full disk for the tests of writers: while a FileSizeLimit lives, no file of this
// process can grow past `bytes` (writes beyond fail with EFBIG; the signal that would otherwise
// end the process is ignored). Works for root too.

#include <csignal>

#include <sys/resource.h>

namespace QuorvantaTest {

class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit saved{};
  void (*previousHandler)(int) = SIG_DFL;
};

} // namespace QuorvantaTest
