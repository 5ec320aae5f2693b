#include "tests/support/core/ChildCase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <vector>

#include "tests/support/core/PrivateFolders.h"
#include "tests/support/core/TestSupport.h"

extern char** environ;

namespace QuorvantaTest {

namespace {

const char* const SanitizerVariables[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

std::string ErrorText(int error) {
  return std::strerror(error);
}

// `options` (a sanitizer's flags) with the file its flag `suppressions` names copied to `copy`,
// readable by all, and named instead; `options` unchanged when it names none or the copy fails.
std::string WithSuppressionsAt(const std::string& options, const std::string& copy) {
  const std::string_view flag = "suppressions=";
  for (std::size_t start = 0; start < options.size();) {
    const std::size_t end = std::min(options.find_first_of(" ,:\t\n\r", start), options.size());
    std::error_code failed;
    if (std::string_view(options).substr(start, end - start).starts_with(flag) &&
        std::filesystem::copy_file(options.substr(start + flag.size(), end - start - flag.size()),
                                   copy, std::filesystem::copy_options::overwrite_existing,
                                   failed) &&
        chmod(copy.c_str(), 0644) == 0)
      return options.substr(0, start + flag.size()) + copy + options.substr(end);
    start = end + 1;
  }
  return options;
}

// This process's environment without GoogleTest's variables, with the child's own places and
// sanitizer options that name what it can reach inside `root`.
std::vector<std::string> ChildEnvironment(const std::string& root) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (!name.starts_with("GTEST_") && !PrivateFolders::Names(name) &&
        std::find(std::begin(SanitizerVariables), std::end(SanitizerVariables), name) ==
            std::end(SanitizerVariables))
      environment.emplace_back(text);
  }
  for (std::string& variable : PrivateFolders::Variables(root))
    environment.push_back(std::move(variable));
  for (std::string& variable : SanitizerOptionsIn(root))
    environment.push_back(std::move(variable));
  return environment;
}

// The path of the executable of this process, for messages.
std::string ThisExecutable() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

// Everything the child needs, made before the fork: the child makes only system calls, as other
// threads of this process may hold locks that it would wait for. The executable is opened by
// this process and started from its descriptor, so the child's user need not reach its folder.
struct Launch {
  int executable;
  std::string work;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  uid_t user;
  gid_t group;
};

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// What the child could not do before its executable started: the index of the step in Steps and
// errno, written to a pipe that a successful start closes unwritten.
struct StartFailure {
  int step;
  int error;
};
const char* const Steps[] = {"switch to its user", "enter its working folder",
                             "start the executable"};

// Forks the child, which starts the executable with `out` as its standard output and error, or
// writes to `report` what it could not do; the child's id, or -1.
pid_t Start(Launch& launch, int out, int report) {
  std::vector<char*> argv = Pointers(launch.arguments);
  std::vector<char*> envp = Pointers(launch.environment);
  const pid_t child = fork();
  if (child != 0)
    return child;
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  StartFailure failure{0, 0};
  const bool switches = geteuid() != launch.user || getegid() != launch.group;
  if (switches &&
      (setgroups(0, nullptr) != 0 || setresgid(launch.group, launch.group, launch.group) != 0 ||
       setresuid(launch.user, launch.user, launch.user) != 0))
    failure = {0, errno};
  else if (chdir(launch.work.c_str()) != 0)
    failure = {1, errno};
  else {
    fexecve(launch.executable, argv.data(), envp.data());
    failure = {2, errno};
  }
  [[maybe_unused]] const ssize_t written = write(report, &failure, sizeof failure);
  _exit(127);
}

// Runs the child with its output in the file `outputPath` and waits for its end: an empty text
// and its wait status in `status`, or what failed.
std::string Run(Launch& launch, const std::string& outputPath, int& status) {
  const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  int report[2] = {-1, -1};
  if (out < 0 || pipe2(report, O_CLOEXEC) != 0) {
    const std::string failure = "cannot make the child's output: " + ErrorText(errno);
    if (out >= 0)
      close(out);
    return failure;
  }
  const pid_t child = Start(launch, out, report[1]);
  std::string failure = child < 0 ? "cannot start a child process: " + ErrorText(errno) : "";
  close(out);
  close(report[1]);
  StartFailure reported{};
  ssize_t got = 0;
  while ((got = read(report[0], &reported, sizeof reported)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == sizeof reported)
    failure = std::string("cannot ") + Steps[reported.step] + ": " + ErrorText(reported.error);
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return failure;
}

ChildCase::Result Judged(const std::string& text, int status) {
  if (status != 0)
    return ChildCase::Result::Failed;
  if (text.find("[  SKIPPED ] 1 test,") != std::string::npos)
    return ChildCase::Result::Skipped;
  if (text.find("[  PASSED  ] 1 test.") != std::string::npos)
    return ChildCase::Result::Passed;
  return ChildCase::Result::Failed;
}

// Each line after two spaces, so that none of the child's lines starts a line of this process's
// output (LackMark counts only there).
std::string Indented(const std::string& text) {
  std::string indented = "  ";
  for (const char c : text)
    indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
  return indented;
}

std::string Ending(int status) {
  if (WIFSIGNALED(status))
    return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  return "ended with exit status " + std::to_string(WEXITSTATUS(status));
}

} // namespace

ChildCase::ChildCase(const std::string& filter, uid_t user, gid_t group,
                     const std::string& executable) {
  // Right below /tmp: the folders of this process may be closed to the child's user.
  std::string root = "/tmp/quorvanta-child-XXXXXX";
  if (mkdtemp(root.data()) == nullptr) {
    output = "cannot make " + root + ": " + ErrorText(errno);
    return;
  }
  const std::string program = executable.empty() ? ThisExecutable() : executable;
  Launch launch{
      open(executable.empty() ? "/proc/self/exe" : executable.c_str(), O_RDONLY | O_CLOEXEC),
      PrivateFolders::WorkFolder(root),
      {program, "--gtest_filter=" + filter, "--gtest_also_run_disabled_tests"},
      ChildEnvironment(root),
      user,
      group};
  int status = 0;
  output = launch.executable < 0 ? "cannot open " + program + ": " + ErrorText(errno)
                                 : PrivateFolders::Make(root, user, group);
  if (output.empty())
    output = Run(launch, root + "/output", status);
  if (output.empty()) {
    const std::string text = ReadFile(root + "/output");
    result = Judged(text, status);
    output = Indented(text) + "\n" + Ending(status);
  }
  if (launch.executable >= 0)
    close(launch.executable);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::vector<std::string> SanitizerOptionsIn(const std::string& folder) {
  std::vector<std::string> variables;
  for (const char* name : SanitizerVariables)
    if (const char* options = std::getenv(name))
      variables.push_back(std::string(name) + "=" +
                          WithSuppressionsAt(options, folder + "/" + name + ".supp"));
  return variables;
}

bool HandedToUnprivilegedUser() {
  if (geteuid() != 0)
    return false;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const ChildCase child(std::string(info->test_suite_name()) + "." + info->name(), UnprivilegedUser,
                        UnprivilegedUser);
  const std::string user = "user " + std::to_string(UnprivilegedUser);
  switch (child.GetResult()) {
  case ChildCase::Result::Passed:
    break;
  case ChildCase::Result::Failed:
    ADD_FAILURE() << "as " << user << ":\n" << child.GetOutput();
    break;
  case ChildCase::Result::Skipped:
    SkipForLackOf("what the case needs as " + user);
    break;
  case ChildCase::Result::NotStarted:
    SkipForLackOf("a run as " + user + ": " + child.GetOutput());
    break;
  }
  return true;
}

} // namespace QuorvantaTest
