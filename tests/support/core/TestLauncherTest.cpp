// The test launcher, the command of every ctest entry, run on planted cases of this executable:
// it ends as the test ended, and with its skip status only after a test that recorded a lack and
// ended with status 0; the test runs in private folders right below /tmp that are gone after.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/core/TestSupport.h"

namespace {

// Ends the process from a static destructor, after GoogleTest has reported, with the status that
// this variable names (as LeakSanitizer ends a process that leaked).
constexpr char PlantedEnd[] = "QUORVANTA_PLANTED_END";
const struct EndsAfterTheRun {
  ~EndsAfterTheRun() {
    if (const char* status = std::getenv(PlantedEnd))
      _Exit(std::atoi(status));
  }
} endsAfterTheRun;

constexpr int SkipStatus = 77; // tests/CMakeLists.txt: quorvanta_skip_status

// Planted cases, run only through the launcher by the cases below.
TEST(TestLauncherTest, DISABLED_ShowsItsPlaces) {
  struct stat root {};
  ASSERT_EQ(stat("..", &root), 0);
  std::printf("HOME=%s\nTMPDIR=%s\nXDG_RUNTIME_DIR=%s\nwork=%s\nroot mode=%o\n",
              std::getenv("HOME"), std::getenv("TMPDIR"), std::getenv("XDG_RUNTIME_DIR"),
              std::filesystem::current_path().c_str(), unsigned(root.st_mode & 07777));
}
TEST(TestLauncherTest, DISABLED_Fails) {
  ADD_FAILURE() << "a planted failure";
}
TEST(TestLauncherTest, DISABLED_LacksSomething) {
  QuorvantaTest::SkipForLackOf("a planted need");
}
TEST(TestLauncherTest, DISABLED_Aborts) {
  std::abort();
}

struct Launched {
  int status = -1; // the wait status
  std::string output;
};

// Runs the launcher on the planted cases `filter` of this executable, with PlantedEnd set to
// `end` unless it is empty.
Launched Launch(const std::string& filter, const std::string& end) {
  QuorvantaTest::TempDir dir;
  const std::string outputPath = dir.File("output");
  const std::string launcher = std::getenv("QUORVANTA_TEST_LAUNCHER");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string filterFlag = "--gtest_filter=TestLauncherTest." + filter;
  Launched launched;
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (!end.empty())
      setenv(PlantedEnd, end.c_str(), 1);
    execl(launcher.c_str(), launcher.c_str(), self.c_str(), filterFlag.c_str(),
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(126);
  }
  waitpid(child, &launched.status, 0);
  launched.output = QuorvantaTest::ReadFile(outputPath);
  return launched;
}

std::string Ending(int status) {
  return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                             : "status " + std::to_string(WEXITSTATUS(status));
}

TEST(TestLauncherTest, EndsAsTheTestEndedAndSkipsOnlyAfterACleanEnd) {
  ASSERT_NE(std::getenv("QUORVANTA_TEST_LAUNCHER"), nullptr);
  const struct {
    std::string filter;
    std::string end; // PlantedEnd
    std::string ending;
  } cases[] = {
      {"DISABLED_LacksSomething", "", "status " + std::to_string(SkipStatus)},
      {"DISABLED_LacksSomething:TestLauncherTest.DISABLED_Fails", "", "status 1"},
      {"DISABLED_LacksSomething", "23", "status 23"},
      {"DISABLED_Aborts", "", "signal " + std::to_string(SIGABRT)},
      // The test's own end with the skip status is no skip.
      {"DISABLED_LacksSomething", std::to_string(SkipStatus), "status 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter + " " + c.end);
    const Launched launched = Launch(c.filter, c.end);
    EXPECT_EQ(Ending(launched.status), c.ending) << launched.output;
  }
}

// The launcher ends with status 0 after a test that passed.
TEST(TestLauncherTest, TheTestRunsInPrivateFoldersBelowTmpThatAreGoneAfter) {
  const Launched launched = Launch("DISABLED_ShowsItsPlaces", "");
  ASSERT_EQ(Ending(launched.status), "status 0") << launched.output;
  const std::size_t start = launched.output.find("HOME=") + 5;
  const std::string home = launched.output.substr(start, launched.output.find('\n', start) - start);
  const std::string root = std::filesystem::path(home).parent_path().string();
  EXPECT_TRUE(root.starts_with("/tmp/")) << launched.output;
  for (const char* folder : {"/tmp\n", "/runtime\n"})
    EXPECT_NE(launched.output.find("=" + root + folder), std::string::npos) << launched.output;
  for (const std::string& line : {"work=" + root + "/work\n", std::string("root mode=700\n")})
    EXPECT_NE(launched.output.find(line), std::string::npos) << line << launched.output;
  EXPECT_FALSE(std::filesystem::exists(root)) << root;
}

} // namespace
