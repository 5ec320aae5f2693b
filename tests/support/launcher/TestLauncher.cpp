// The command of every ctest entry: `quorvanta_test_launcher <executable> [<argument>...]`.
// Makes a root folder of its own right below /tmp (mode 0700) holding the places of
// PrivateFolders, runs the executable there with their variables set and the working folder as
// its current folder, removes the root once it ended, and ends as it did: with its exit status,
// or by its signal. Only a test that ended with status 0 and recorded what the machine lacks
// makes the launcher end with SkipStatus, which ctest reports as a skip (SKIP_RETURN_CODE); any
// other end is the test's own, and a test that ends with SkipStatus itself is reported failed.
// Costs a fork and a dozen folders.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/core/PrivateFolders.h"

using QuorvantaTest::PrivateFolders;

namespace {

constexpr int SkipStatus = QUORVANTA_SKIP_STATUS;

volatile sig_atomic_t test = 0;

// Signals that end a run (ctest's interruption, a terminal closed) reach the test, and the
// launcher still removes the root after it ended.
const int Endings[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
void Forward(int ending) {
  if (test > 0)
    kill(pid_t(test), ending);
}

// Removes `path` and all below it, folders that a test left without access included.
void RemoveAll(const std::filesystem::path& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
      RemoveAll(entry.path());
  }
  std::filesystem::remove(path, ignored);
}

// Starts the test in the root's working folder and waits for its end; its wait status, or -1.
int Run(char** arguments, const std::string& root) {
  for (std::string& variable : PrivateFolders::Variables(root))
    putenv(strdup(variable.c_str()));
  for (const int ending : Endings)
    std::signal(ending, Forward);
  const pid_t child = fork();
  if (child == 0) {
    for (const int ending : Endings)
      std::signal(ending, SIG_DFL);
    if (chdir(PrivateFolders::WorkFolder(root).c_str()) == 0)
      execv(arguments[0], arguments);
    std::fprintf(stderr, "test launcher: cannot start %s: %s\n", arguments[0],
                 std::strerror(errno));
    _exit(127);
  }
  if (child < 0)
    return -1;
  test = child;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return status;
}

// This process's end for the test's wait `status`, given whether the test recorded a lack.
int Ending(int status, bool lacks) {
  if (WIFSIGNALED(status)) {
    const rlimit noCore{0, 0}; // the test has dumped its own
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
    return 128 + WTERMSIG(status);
  }
  const int exitStatus = WEXITSTATUS(status);
  if (exitStatus == SkipStatus) {
    std::fprintf(stderr,
                 "test launcher: the test ended with status %d, which means a skip only "
                 "from the launcher: failed\n",
                 SkipStatus);
    return 1;
  }
  return exitStatus == 0 && lacks ? SkipStatus : exitStatus;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <test executable> [<argument>...]\n", argv[0]);
    return 2;
  }
  char root[] = "/tmp/quorvanta-test-XXXXXX";
  if (mkdtemp(root) == nullptr) {
    std::fprintf(stderr, "test launcher: cannot make %s: %s\n", root, std::strerror(errno));
    return 1;
  }
  const std::string problem = PrivateFolders::Make(root, geteuid(), getegid());
  const int status = problem.empty() ? Run(argv + 1, root) : -1;
  if (!problem.empty())
    std::fprintf(stderr, "test launcher: %s\n", problem.c_str());
  else if (status < 0)
    std::fprintf(stderr, "test launcher: cannot run %s: %s\n", argv[1], std::strerror(errno));
  std::error_code missing;
  const auto lackBytes = std::filesystem::file_size(PrivateFolders::LackFile(root), missing);
  const bool lacks = !missing && lackBytes > 0;
  RemoveAll(root);
  std::error_code ignored;
  if (std::filesystem::exists(root, ignored))
    std::fprintf(stderr, "test launcher: cannot remove %s\n", root);
  return status < 0 ? 1 : Ending(status, lacks);
}
