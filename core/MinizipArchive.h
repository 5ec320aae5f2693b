#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "core/FileUtilities.h"
#include "core/VByteArray.h"

namespace Quorvanta {

// One zip archive on disk, read through minizip. Keeps no handle: every call opens the archive
// (through OpenFileUtf8), does its work and closes it before returning, so several threads may
// use the same archive at once with their own objects.
class MinizipArchive {
public:
  explicit MinizipArchive(const char* path) : path(path) {}

  // Appends every entry name, whole and as stored, in central-directory order (directories and
  // entries of any method included); an entry whose information cannot be read is left out.
  // Throws FileException "The file could not be loaded." when the archive cannot be opened, and
  // FileFormatMinizipException "The file could not be read." / "Could not move to next file.".
  void GetEntries(std::list<std::string>& out) const;
  // Replaces `out` with the bytes of the first entry whose name equals `name` with ASCII case
  // folded. Throws FileException "The file could not be loaded." when the archive cannot be
  // opened and FileFormatMinizipException "The file could not be read." with code 0 when no entry
  // matches, or with minizip's result when the entry cannot be opened or inflated or declares more
  // than `limit` (at most MaxEntrySize) bytes. A short read leaves the rest of `out` zero; the CRC
  // is not checked.
  void ReadEntry(const char* name, VByteArray& out, std::int64_t limit = MaxEntrySize) const;

private:
  std::string path;
};

} // namespace Quorvanta
