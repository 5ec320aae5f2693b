#pragma once

// The places a test process gets for itself below a root folder of its own: its HOME, XDG and
// temporary folders (each named by a variable), its working folder, and the file where it records
// what the machine lacks. Every ctest entry gets them from the test launcher
// (tests/support/launcher), a case run as another user from ChildCase, so that process-wide
// objects that read them before main find them. A root right below /tmp keeps every socket path
// in them far from the 107 bytes a socket address holds, wherever the clone lies.
//
// Written for the launcher too, which links nothing else: the standard library and system calls
// only.

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace QuorvantaTest {

class PrivateFolders {
public:
  // Makes the folders inside `root`, each of mode 0700 (as the runtime folder must be), and hands
  // them and `root` to `user` and `group`: an empty text, or what failed. Costs a dozen calls.
  static std::string Make(const std::string& root, uid_t user, gid_t group);

  // NAME=value for each variable of the places inside `root`: the folders and the lack file.
  static std::vector<std::string> Variables(const std::string& root);
  // Whether `name` is one of the variables of Variables.
  static bool Names(std::string_view name);

  static std::string WorkFolder(const std::string& root) { return root + "/work"; }
  static std::string LackFile(const std::string& root) { return root + "/lacks"; }

  // Names the file where a run without failures writes a line for each case that skipped for
  // lack of something (SkipForLackOf), the same lines it prints.
  static constexpr char LackFileVariable[] = "QUORVANTA_LACK_FILE";
};

} // namespace QuorvantaTest
