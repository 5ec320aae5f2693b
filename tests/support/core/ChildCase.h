#pragma once

// Runs cases of this test executable again in a child process as another user, so that file
// permissions apply to a suite that runs as root. The child gets the places of PrivateFolders of
// its own, owned by that user, right below /tmp (removed after it ends) and the rest of this
// process's environment, the sanitizers' options included; GoogleTest's own variables (sharding,
// output) are left out. It needs nothing that only this process reaches, as a clone in a folder
// closed to other users is: its executable is opened by this process and started from the
// descriptor (test executables load no library of the build tree), and the sanitizers'
// suppressions files are copied into its root. A child case reads no other file of the source or
// build tree. Costs one start of the executable; waits for the child's end, however long.
//
// A case whose behaviour needs file permissions to apply starts with
//
//   if (QuorvantaTest::HandedToUnprivilegedUser())
//     return;

#include <string>
#include <vector>

#include <sys/types.h>

namespace QuorvantaTest {

class ChildCase {
public:
  enum class Result { Passed, Failed, Skipped, NotStarted };

  // Runs the cases that `filter` (a --gtest_filter pattern, disabled cases included) names as
  // `user` and `group`; the caller's own user and group need no switch. Passed and Skipped are
  // for a run of one case that ends with status 0. `executable`, when given, runs in place of
  // this one.
  ChildCase(const std::string& filter, uid_t user, gid_t group, const std::string& executable = {});

  Result GetResult() const { return result; }
  // The child's standard output and error, each line indented by two spaces, then how it ended;
  // or why it did not start.
  const std::string& GetOutput() const { return output; }

private:
  Result result = Result::NotStarted;
  std::string output;
};

// The sanitizers' option variables of this process (NAME=value), with each suppressions file they
// name copied into `folder`, readable by all, and named there: a sanitized process of another
// user that cannot read the file stops at its start.
std::vector<std::string> SanitizerOptionsIn(const std::string& folder);

// The user and group that root hands cases to ("nobody").
constexpr uid_t UnprivilegedUser = 65534;

// As root: runs the current case as UnprivilegedUser and takes the child's outcome as this case's
// (a failure shows the child's output), or skips it with SkipForLackOf where that user cannot run
// it; returns true, and the caller returns. Anyone else (the child included) gets false and runs
// the case's body.
bool HandedToUnprivilegedUser();

} // namespace QuorvantaTest
