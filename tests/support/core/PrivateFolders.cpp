/*
 * Gives a child process folders of its own under a root the caller has made. Make creates the
 * working folder and one folder per variable, then hands them all and the root to the child's
 * user. Variables names those folders, and the lack file, as NAME=value entries. Names tells which
 * variables those are, so a caller can drop this process's own values.
 */
#include "tests/support/core/PrivateFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace QuorvantaTest {

namespace {

// The variables that name folders, each with its folder's name inside the root.
const struct {
  const char* variable;
  const char* folder;
} Folders[] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_CONFIG_DIRS", "config-dirs"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_STATE_HOME", "state"},
    {"XDG_RUNTIME_DIR", "runtime"},
    {"TMPDIR", "tmp"},
};

} // namespace

std::string PrivateFolders::Make(const std::string& root, uid_t user, gid_t group) {
  std::vector<std::string> folders = {WorkFolder(root)};
  for (const auto& folder : Folders)
    folders.push_back(root + "/" + folder.folder);
  // The first failure stops Make and leaves the folders made so far. mkdir fails on an existing
  // folder, so a root takes one Make.
  for (const std::string& folder : folders)
    if (mkdir(folder.c_str(), 0700) != 0)
      return "cannot make " + folder + ": " + std::strerror(errno);
  // The root already exists, so it joins only the ownership pass.
  folders.push_back(root);
  for (const std::string& folder : folders)
    if (chown(folder.c_str(), user, group) != 0)
      return "cannot hand " + folder + " to user " + std::to_string(user) + ": " +
             std::strerror(errno);
  return {};
}

std::vector<std::string> PrivateFolders::Variables(const std::string& root) {
  std::vector<std::string> variables;
  for (const auto& folder : Folders)
    variables.push_back(std::string(folder.variable) + "=" + root + "/" + folder.folder);
  // This extra entry is why Names also matches LackFileVariable.
  variables.push_back(std::string(LackFileVariable) + "=" + LackFile(root));
  return variables;
}

bool PrivateFolders::Names(std::string_view name) {
  for (const auto& folder : Folders)
    if (name == folder.variable)
      return true;
  return name == LackFileVariable;
}

} // namespace QuorvantaTest
