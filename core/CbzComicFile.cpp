/*
 * Implements the zip container by handing each call to a new MinizipArchive on the stored path, so
 * every listing or read opens the archive again and closes it.
 */
#include "core/CbzComicFile.h"

#include "core/ComicFormat.h"
#include "core/MinizipArchive.h"

namespace Quorvanta {

int CbzComicFile::GetFormat() const {
  return ComicFormat::Zip;
}

std::list<std::string> CbzComicFile::GetEntries() const {
  std::list<std::string> entries;
  MinizipArchive(GetFilePath().c_str()).GetEntries(entries);
  return entries;
}

void CbzComicFile::ReadEntry(const char* name, VByteArray& out, std::int64_t limit) const {
  MinizipArchive(GetFilePath().c_str()).ReadEntry(name, out, limit);
}

} // namespace Quorvanta
