#pragma once

#include <cstdint>
#include <string>

namespace Quorvanta {

// One entry of a directory listing (see ListDirectory).
struct DirectoryEntry {
  std::string name;          // the entry's own name, UTF-8
  std::string path;          // absolute, lexically normalised path of the entry
  bool isFile = false;       // false for a directory (links followed), true for everything else
  std::int64_t modified = 0; // last-write time in whole seconds since 1970-01-01 00:00 UTC
};

} // namespace Quorvanta
