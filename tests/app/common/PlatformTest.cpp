// The platform layer on this system.

#include <gtest/gtest.h>

#include "app/common/Platform.h"

namespace {

TEST(PlatformTest, NoWindowsVersionHere) {
  EXPECT_EQ(OsVersionCode(), 0);
}

// An empty PROGRAMFILES counts as unset, both giving /opt; the original value is put back at the
// end, but only when it was not empty.
TEST(PlatformTest, ProgramFilesFromTheEnvironmentElseOpt) {
  const QByteArray saved = qgetenv("PROGRAMFILES");
  qputenv("PROGRAMFILES", "/usr/local/programs");
  EXPECT_EQ(ProgramFilesDirectory(), "/usr/local/programs");
  qputenv("PROGRAMFILES", "");
  EXPECT_EQ(ProgramFilesDirectory(), "/opt");
  qunsetenv("PROGRAMFILES");
  EXPECT_EQ(ProgramFilesDirectory(), "/opt");
  if (!saved.isEmpty())
    qputenv("PROGRAMFILES", saved);
}

} // namespace
