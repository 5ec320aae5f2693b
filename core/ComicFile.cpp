/*
 * Chooses a container by file extension and sorts a container's entry names into pages, other
 * entries and one ComicInfo entry name. Create picks the subclass through DetectFormat. Load must
 * run before ReadFirstPage and ReadComicInformation, which pass the names Load stored to the
 * subclass's ReadEntry. Sorting builds one key per name, then orders the keys with a stable sort.
 */
#include "core/ComicFile.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <utf8.h>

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

// The units CompareNoCase compares, ASCII letters folded: the UTF-16 form of a valid UTF-8 name,
// otherwise its bytes, one unit each.
std::u16string SortKey(const std::string& name) {
  std::u16string key;
  // Invalid UTF-8 gets one unit per byte, so byte 0xE9 becomes unit 0x00E9 and the name still
  // sorts consistently.
  if (utf8::is_valid(name.begin(), name.end()))
    key = Utf8ToWide(name);
  else
    for (const char byte : name)
      key.push_back(static_cast<unsigned char>(byte));
  // Only A to Z fold, so 'É' and 'é' stay different units.
  for (char16_t& unit : key) {
    if (unit >= u'A' && unit <= u'Z')
      unit = static_cast<char16_t>(unit - u'A' + u'a');
  }
  return key;
}

// Stable: equal names keep the container's order.
void SortNames(std::list<std::string>& names) {
  std::vector<std::pair<std::u16string, std::string>> keyed;
  keyed.reserve(names.size());
  // The names are moved out of the list here; the list is cleared and refilled in key order after
  // the sort.
  for (std::string& name : names)
    keyed.emplace_back(SortKey(name), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  names.clear();
  for (auto& entry : keyed)
    names.push_back(std::move(entry.second));
}

} // namespace

ComicFile::ComicFile(const char* path) : path(path) {}

int ComicFile::DetectFormat(const char* extension) {
  // A null extension is treated as an empty one.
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
  // The empty check sees the untrimmed path; the container keeps the trimmed one, whose extension
  // picks the type.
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
  // An image extension wins over a ComicInfo match. The match is a substring of the lower-cased
  // name, so "meta/ComicInfo.xml" counts, and a later match replaces an earlier one.
  for (std::string& name : GetEntries()) {
    if (IsImageExtension(GetFileExtension(name.c_str())))
      pages.push_back(std::move(name));
    else if (ToLowerAscii(name).find("comicinfo.xml") != std::string::npos)
      comicInfoEntry = std::move(name);
    else
      otherEntries.push_back(std::move(name));
  }
  SortNames(pages);
  SortNames(otherEntries);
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
  // Passing MaxComicInfoSize makes the container refuse a larger entry before it is read.
  ReadEntry(comicInfoEntry.c_str(), document, MaxComicInfoSize);
  // An entry that reads empty is refused here, so the parser is never given an empty document.
  if (document.Size() == 0)
    throw FileReadException("The comic information file could not be read.");
  return ComicInfo(document);
}

} // namespace Quorvanta
