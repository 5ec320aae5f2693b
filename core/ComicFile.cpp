#include "core/ComicFile.h"

#include "core/ArgumentException.h"
#include "core/CbrComicFile.h"
#include "core/CbzComicFile.h"
#include "core/ComicFormat.h"
#include "core/ComicInfo.h"
#include "core/FileFormatException.h"
#include "core/FileReadException.h"
#include "core/FileUtilities.h"
#include "core/ImageComicFile.h"
#include "core/TextUtilities.h"

namespace Quorvanta {

namespace {

bool PrecedesNoCase(const std::string& a, const std::string& b) {
  return CompareNoCase(a, b) < 0;
}

} // namespace

ComicFile::ComicFile(const char* path) : path(path) {}

int ComicFile::DetectFormat(const char* extension) {
  const std::string lower = ToLowerAscii(extension ? extension : "");
  if (lower == "cbz" || lower == "zip")
    return ComicFormat::Zip;
  if (lower == "cbr" || lower == "rar")
    return ComicFormat::Rar;
  if (IsImageExtension(lower))
    return ComicFormat::Image;
  return ComicFormat::Unknown;
}

std::unique_ptr<ComicFile> ComicFile::Create(const char* path) {
  if (!path || !*path)
    throw ArgumentException("The file path cannot be empty.");
  const std::string trimmed = TrimWhiteSpace(path);
  switch (DetectFormat(GetFileExtension(trimmed.c_str()).c_str())) {
  case ComicFormat::Zip:
    return std::make_unique<CbzComicFile>(trimmed.c_str());
  case ComicFormat::Rar:
    return std::make_unique<CbrComicFile>(trimmed.c_str());
  case ComicFormat::Image:
    return std::make_unique<ImageComicFile>(trimmed.c_str());
  default:
    throw FileFormatException("The file extension was not recognized as a valid format.");
  }
}

void ComicFile::Load() {
  pages.clear();
  otherEntries.clear();
  comicInfoEntry.clear();
  for (std::string& name : GetEntries()) {
    if (IsImageExtension(GetFileExtension(name.c_str())))
      pages.push_back(std::move(name));
    else if (ToLowerAscii(name).find("comicinfo.xml") != std::string::npos)
      comicInfoEntry = std::move(name);
    else
      otherEntries.push_back(std::move(name));
  }
  // std::list::sort is stable: equal names keep the container's order.
  pages.sort(PrecedesNoCase);
  otherEntries.sort(PrecedesNoCase);
}

void ComicFile::ReadFirstPage(VByteArray& out) const {
  if (pages.empty())
    throw FileException("The file is not loaded or contains no images.");
  ReadEntry(pages.front().c_str(), out);
}

ComicInfo ComicFile::ReadComicInformation() const {
  if (comicInfoEntry.empty())
    throw FileReadException("The comic information file could not be read.");
  VByteArray document;
  ReadEntry(comicInfoEntry.c_str(), document);
  if (document.Size() == 0)
    throw FileReadException("The comic information file could not be read.");
  return ComicInfo(document);
}

} // namespace Quorvanta
