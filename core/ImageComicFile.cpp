/*
 * Treats a single image file as a one-entry comic: the extension decides whether it is supported,
 * and reading ignores the entry name and loads the whole file with ReadFileContents.
 */
#include "core/ImageComicFile.h"

#include "core/ComicFormat.h"
#include "core/FileFormatException.h"
#include "core/FileUtilities.h"

namespace Quorvanta {

int ImageComicFile::GetFormat() const {
  return ComicFormat::Image;
}

std::list<std::string> ImageComicFile::GetEntries() const {
  const std::string extension = GetFileExtension(GetFilePath().c_str());
  if (!IsImageExtension(extension))
    throw FileFormatException("The image file format is unsupported.");
  return {"Image." + extension};
}

void ImageComicFile::ReadEntry(const char*, VByteArray& out, std::int64_t limit) const {
  ReadFileContents(GetFilePath().c_str(), out, limit);
}

} // namespace Quorvanta
