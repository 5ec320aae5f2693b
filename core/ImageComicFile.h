#pragma once

#include "core/ComicFile.h"

namespace Quorvanta {

// A comic of one image file. Its one entry is "Image." followed by the lower-case extension; the
// file is only opened by ReadEntry, which ignores the name and reads the whole file.
class ImageComicFile : public ComicFile {
public:
  explicit ImageComicFile(const char* path) : ComicFile(path) {}

  int GetFormat() const override;
  // Throws FileFormatException "The image file format is unsupported." for a non-image extension.
  std::list<std::string> GetEntries() const override;
  // Throws FileException "The file could not be opened." (see ReadFileContents).
  void ReadEntry(const char* name, VByteArray& out,
                 std::int64_t limit = MaxEntrySize) const override;
};

} // namespace Quorvanta
