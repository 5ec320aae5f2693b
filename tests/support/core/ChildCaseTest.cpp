// Cases run again in a child process: the child runs as the user it is given, in folders of its
// own, with the rest of this process's environment; the parent sees how it ended, whatever the
// way, and a skip for lack of something is reported only by a run without failures.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/core/ChildCase.h"
#include "tests/support/core/TestSupport.h"

namespace {

using QuorvantaTest::ChildCase;
using Result = ChildCase::Result;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Root hands the children to the unprivileged user; anyone else keeps its own.
ChildCase RunChild(const std::string& filter) {
  const bool root = geteuid() == 0;
  return ChildCase(filter, root ? QuorvantaTest::UnprivilegedUser : geteuid(),
                   root ? QuorvantaTest::UnprivilegedUser : getegid());
}

const char* const KeptVariables[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "QUORVANTA_SOURCE_DIR"};

// Planted cases, run only as children of the cases below.
TEST(ChildCaseTest, DISABLED_ShowsItsEnvironment) {
  for (const char* name : KeptVariables)
    std::printf("%s=%s\n", name, Variable(name).c_str());
  // The leak options, and what the child reads in the suppressions file they name, if any.
  const std::string leaks = Variable("LSAN_OPTIONS");
  std::printf("LSAN_OPTIONS=%s\n", leaks.c_str());
  const std::string flag = "suppressions=";
  const std::size_t named = leaks.find(flag);
  if (named == std::string::npos)
    return;
  const std::size_t start = named + flag.size();
  std::printf("suppressions: %s\n",
              QuorvantaTest::ReadFile(leaks.substr(start, leaks.find(':', start) - start)).c_str());
}
TEST(ChildCaseTest, DISABLED_Fails) {
  ADD_FAILURE() << "a planted failure";
}
TEST(ChildCaseTest, DISABLED_Skips) {
  GTEST_SKIP() << "a planted skip";
}
TEST(ChildCaseTest, DISABLED_LacksSomething) {
  QuorvantaTest::SkipForLackOf("a planted need");
}
// As a sanitizer's report ends the process (abort_on_error).
TEST(ChildCaseTest, DISABLED_Aborts) {
  std::abort();
}
// As LeakSanitizer ends a process that leaked.
TEST(ChildCaseTest, DISABLED_ExitsWithAnError) {
  std::exit(23);
}

TEST(ChildCaseTest, TheParentSeesHowTheChildEnded) {
  const std::string lacks = std::string(QuorvantaTest::LackMark) +
                            "ChildCaseTest.DISABLED_LacksSomething - a planted need";
  const struct {
    std::string filter;
    Result result;
    std::string shown;
    bool marked; // whether a line starts with LackMark
  } cases[] = {
      {"DISABLED_ShowsItsEnvironment", Result::Passed, "[  PASSED  ] 1 test.", false},
      {"DISABLED_Fails", Result::Failed, "a planted failure", false},
      {"DISABLED_Skips", Result::Skipped, "a planted skip", false},
      {"DISABLED_LacksSomething", Result::Skipped, "\n  " + lacks + "\n", true},
      {"DISABLED_LacksSomething:ChildCaseTest.DISABLED_Fails", Result::Failed, "a planted failure",
       false},
      {"DISABLED_Aborts", Result::Failed, "ended by signal 6", false},
      {"DISABLED_ExitsWithAnError", Result::Failed, "ended with exit status 23", false},
      {"NoSuchCase", Result::Failed, "ended with exit status 0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    const ChildCase child = RunChild("ChildCaseTest." + c.filter);
    EXPECT_EQ(child.GetResult(), c.result) << child.GetOutput();
    EXPECT_NE(child.GetOutput().find(c.shown), std::string::npos) << child.GetOutput();
    EXPECT_EQ(child.GetOutput().find(QuorvantaTest::LackMark) != std::string::npos, c.marked)
        << child.GetOutput();
  }
}

// The sanitizers' suppressions file may lie where the child's user cannot read it: the child
// reads a copy in its own root.
TEST(ChildCaseTest, TheChildKeepsTheEnvironmentButGoogleTestsOwn) {
  QuorvantaTest::TempDir dir;
  QuorvantaTest::WriteFile(dir.File("planted.supp"), "leak:planted.so\n");
  const std::string leaks = Variable("LSAN_OPTIONS");
  setenv("LSAN_OPTIONS", ("suppressions=" + dir.File("planted.supp") + ":report_objects=0").c_str(),
         1);
  // A shard that would not hold the case.
  setenv("GTEST_TOTAL_SHARDS", "100", 1);
  setenv("GTEST_SHARD_INDEX", "99", 1);
  const ChildCase child = RunChild("ChildCaseTest.DISABLED_ShowsItsEnvironment");
  unsetenv("GTEST_TOTAL_SHARDS");
  unsetenv("GTEST_SHARD_INDEX");
  if (leaks.empty())
    unsetenv("LSAN_OPTIONS");
  else
    setenv("LSAN_OPTIONS", leaks.c_str(), 1);
  ASSERT_EQ(child.GetResult(), Result::Passed) << child.GetOutput();
  for (const char* name : KeptVariables) {
    const std::string line = std::string(name) + "=" + Variable(name) + "\n";
    EXPECT_NE(child.GetOutput().find(line), std::string::npos) << line << child.GetOutput();
  }
  const std::string copy = "  LSAN_OPTIONS=suppressions=/tmp/quorvanta-child-";
  EXPECT_NE(child.GetOutput().find(copy), std::string::npos) << child.GetOutput();
  EXPECT_NE(child.GetOutput().find("/LSAN_OPTIONS.supp:report_objects=0\n"), std::string::npos)
      << child.GetOutput();
  EXPECT_NE(child.GetOutput().find("suppressions: leak:planted.so\n"), std::string::npos)
      << child.GetOutput();
}

TEST(ChildCaseTest, AsRootTheCaseRunsAsAnotherUserInFoldersOfItsOwn) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  EXPECT_NE(geteuid(), 0u);
  std::vector<std::string> folders = {"."};
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                           "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
    folders.push_back(Variable(name));
  for (const std::string& folder : folders) {
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0) << folder;
    EXPECT_EQ(status.st_uid, geteuid()) << folder;
    EXPECT_EQ(access(folder.c_str(), W_OK), 0) << folder;
  }
  QuorvantaTest::TempDir dir;
  QuorvantaTest::WriteFile(dir.File("a.txt"), "written");
  EXPECT_EQ(QuorvantaTest::ReadFile(dir.File("a.txt")), "written");
}

// Root's folders may be closed to the other user, as a clone in root's home is: from a copy of
// this executable, with the sanitizers' suppressions file, in a folder that only root may enter,
// the case above is still handed to the other user and passes there.
TEST(ChildCaseTest, TheChildNeedsNothingThatOnlyTheParentReaches) {
  if (geteuid() != 0)
    return QuorvantaTest::SkipForLackOf("root, to hand a case to another user");
  QuorvantaTest::TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0700), 0);
  const std::string copy = dir.File("ChildCaseTest");
  std::filesystem::copy_file("/proc/self/exe", copy);
  QuorvantaTest::WriteFile(dir.File("lsan.supp"), "leak:libfontconfig.so\n");
  const std::string options = Variable("LSAN_OPTIONS");
  setenv("LSAN_OPTIONS", ("suppressions=" + dir.File("lsan.supp")).c_str(), 1);
  const ChildCase child("ChildCaseTest.AsRootTheCaseRunsAsAnotherUserInFoldersOfItsOwn", 0, 0,
                        copy);
  setenv("LSAN_OPTIONS", options.c_str(), 1);
  EXPECT_EQ(child.GetResult(), Result::Passed) << child.GetOutput();
}

} // namespace
