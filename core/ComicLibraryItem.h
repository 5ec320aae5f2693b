#pragma once

#include <cstdint>
#include <string>

#include "core/DirectoryEntry.h"
#include "core/SeriesName.h"

namespace Quorvanta {

// One comic file found by a library scan. Made by the scan only, shared (boost shared_ptr) by the
// folder tree, the library's lists and the series groups, and never changed afterwards.
class ComicLibraryItem {
public:
  // Name parsed from the entry's full path; extension lower case; time from the listing.
  // `format` is the ComicFormat of the extension, which the scan has worked out already.
  ComicLibraryItem(const DirectoryEntry& entry, int format);

  const SeriesName& GetName() const { return name; }
  const std::string& GetPath() const { return path; }
  const std::string& GetExtension() const { return extension; }
  int GetFormat() const { return format; }
  std::int64_t GetModified() const { return modified; }

private:
  SeriesName name;
  std::string path;
  std::string extension;
  std::int64_t modified;
  int format;
};

} // namespace Quorvanta
