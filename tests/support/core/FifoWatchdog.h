#pragma once

// For tests of code that must never wait on a FIFO put in place of a file: should the code still
// be running after ten seconds, the watchdog opens a writer on each FIFO, which ends a wait in an
// open or read, and remembers that it had to. Header only.
//
//   FifoWatchdog watchdog({path});
//   CodeUnderTest();
//   EXPECT_FALSE(watchdog.Finish());

#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/core/HangWatchdog.h"

namespace QuorvantaTest {

class FifoWatchdog : public HangWatchdog {
public:
  explicit FifoWatchdog(std::vector<std::string> fifos)
      : HangWatchdog([paths = std::move(fifos)] {
          for (const std::string& path : paths)
            close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }) {}
};

} // namespace QuorvantaTest
