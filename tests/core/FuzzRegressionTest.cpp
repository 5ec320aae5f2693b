// Replays the inputs kept in fuzz/regressions/<target>/ through the fuzz targets, so every fault
// the fuzzers found stays fixed in the ordinary test build too. A target stops the process on a
// broken invariant; a fault shows as a crash or a sanitizer report naming the input.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "fuzz/FuzzTargets.h"
#include "tests/support/core/TestSupport.h"

namespace QuorvantaFuzz {
// Names the target in test output.
void PrintTo(const FuzzTarget& target, std::ostream* out) {
  *out << target.name;
}
} // namespace QuorvantaFuzz

namespace {

class FuzzRegression : public testing::TestWithParam<QuorvantaFuzz::FuzzTarget> {};

TEST_P(FuzzRegression, KeptInputsPass) {
  const char* source = std::getenv("QUORVANTA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path folder =
      std::filesystem::path(source) / "fuzz" / "regressions" / GetParam().name;
  if (!std::filesystem::is_directory(folder))
    GTEST_SKIP() << "no kept inputs in " << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().string());
    std::fprintf(stderr, "replaying %s\n", entry.path().c_str());
    GetParam().run(QuorvantaTest::ReadFile(entry.path().string()));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, testing::ValuesIn(QuorvantaFuzz::FuzzTargets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
