#pragma once

// Small helpers shared by the core tests: a temporary folder per test that is
// removed with the helper, whole-file writes, and skips that ctest reports as skips.

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvanta {
class ComicFile;
}

namespace QuorvantaTest {

// A fresh folder under the test's working directory, removed on destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path; }
  // Path of `name` inside the folder (no file is created).
  std::string File(std::string_view name) const;

private:
  std::string path;
};

// Writes `bytes` to `path`, replacing the file; fails the test on error.
void WriteFile(const std::string& path, std::string_view bytes);
// Reads the whole file at `path`; fails the test when it cannot be read.
std::string ReadFile(const std::string& path);

// The bytes of the entry `name` of `comic`, read through ReadEntry.
std::string ReadEntryText(const Quorvanta::ComicFile& comic, const std::string& name);
// `head`, spaces and `tail`, `size` bytes in all, made in one allocation (for documents of many
// mebibytes).
std::string PaddedDocument(std::size_t size, std::string_view head, std::string_view tail);
// The names joined with "|", for one-line comparisons.
std::string Joined(const std::list<std::string>& names);
// What `call` gives: its result, or the message of the FileException it throws, followed by
// " #" and the code for a FileFormatMinizipException ("The file could not be read. #0").
std::string Outcome(const std::function<std::string()>& call);

// One row of a container's bad-input table: how the fixture is made at the given path, and the
// Outcome of listing it and of reading its entry "page.jpg".
struct BadInputCase {
  const char* fixture;
  std::function<void(const std::string& path)> make;
  std::string listing;
  std::string read;
};
// Makes each fixture as `fileName` in a fresh folder, opens it with ComicFile::Create and checks
// both outcomes.
void CheckBadInput(const std::vector<BadInputCase>& cases, const std::string& fileName);

// Skips the running case because this machine lacks `what` (a locale, a user); the caller returns.
// A run without failures ends with a line per such case that starts with LackMark, also written
// to the lack file of PrivateFolders: the test launcher then reports the entry to ctest as
// skipped, not passed, once the process has ended with status 0.
void SkipForLackOf(const std::string& what);
extern const char LackMark[];

} // namespace QuorvantaTest
