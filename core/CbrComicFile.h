#pragma once

#include "core/ComicFile.h"

namespace Quorvanta {

// A rar comic ("cbr", "rar"), read through libarchive with only the RAR and RAR5 formats enabled.
// Names are listed in archive order, folder entries included; lookup is exact and case-sensitive,
// and a missing name leaves the buffer unchanged without an error. Reading an entry walks the
// headers from the start. Failures: FileException "The archive could not be read." when it cannot
// be opened, "The archive is corrupted." when an entry cannot be skipped or read whole (encrypted
// entries included).
class CbrComicFile : public ComicFile {
public:
  explicit CbrComicFile(const char* path) : ComicFile(path) {}

  int GetFormat() const override;
  std::list<std::string> GetEntries() const override;
  void ReadEntry(const char* name, VByteArray& out,
                 std::int64_t limit = MaxEntrySize) const override;
};

} // namespace Quorvanta
