#pragma once

// A private folder for the files a fuzz input is written to, because the
// core's readers open files by path. One folder per process, made on first
// use under $TMPDIR (or /tmp) and removed at normal exit; files inside are
// overwritten by every input, so nothing grows while fuzzing.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace QuorvantaFuzz {

class ScratchFolder {
public:
  // The process's folder.
  static ScratchFolder& Instance() {
    static ScratchFolder folder;
    return folder;
  }

  // Path of `name` inside the folder; no file is made.
  std::string File(std::string_view name) const { return path + "/" + std::string(name); }

  // Replaces the file `name` with `bytes` and returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string file = File(name);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
      throw std::runtime_error("cannot create " + file);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written)
      throw std::runtime_error("cannot write " + file);
    return file;
  }

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quorvanta-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot create a folder from " + pattern);
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  std::string path;
};

} // namespace QuorvantaFuzz
