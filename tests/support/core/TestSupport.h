#pragma once

// Small helpers shared by the core tests: a temporary folder per test that is
// removed with the helper, and whole-file writes.

#include <string>
#include <string_view>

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

} // namespace QuorvantaTest
