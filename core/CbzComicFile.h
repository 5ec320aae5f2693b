#pragma once

#include "core/ComicFile.h"

namespace Quorvanta {

// A zip comic ("cbz", "zip"), read through minizip. Names are listed whole in central-directory
// order; lookup folds ASCII case and takes the first match. Failures: FileException "The file
// could not be loaded." when the archive cannot be opened, FileFormatMinizipException "The file
// could not be read." (code 0 for a missing name) or "Could not move to next file.".
class CbzComicFile : public ComicFile {
public:
  explicit CbzComicFile(const char* path) : ComicFile(path) {}

  int GetFormat() const override;
  std::list<std::string> GetEntries() const override;
  void ReadEntry(const char* name, VByteArray& out,
                 std::int64_t limit = MaxEntrySize) const override;
};

} // namespace Quorvanta
