#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "core/FileUtilities.h"
#include "core/VByteArray.h"

namespace Quorvanta {

class ComicInfo;

// Upper bound of the declared size of a ComicInfo entry: a document larger than this is refused
// before it is read, so one comic cannot hold the reader for seconds or hundreds of megabytes.
constexpr std::int64_t MaxComicInfoSize = std::int64_t{16} * 1024 * 1024;

// A comic on disk: a zip archive, a rar archive or a single image, behind one interface.
//
// A container provides three things:
//  - GetFormat: its ComicFormat value;
//  - GetEntries: every entry name in the container's own order (directories included);
//  - ReadEntry: the whole bytes of one named entry into a buffer.
// Archives are never kept open: each GetEntries and each ReadEntry opens the file, does its work
// and closes it, so one call costs one open (and, for a rar archive, a walk over the headers up to
// the entry). Entries that declare more than MaxEntrySize bytes fail with the container's read
// error before any buffer is allocated.
//
// On top of that, Load sorts the entries into pages (image extensions), the ComicInfo entry (the
// last name containing "comicinfo.xml", ASCII case folded) and the other entries. Pages and other
// entries are in CompareNoCase order, stable. A name that is not valid UTF-8 (an old code page such
// as Shift-JIS) takes part with each of its bytes as one unit, so it sorts by its bytes and is
// kept unchanged for reading. Each name is converted once: the sort costs O(n log n) comparisons
// of ready keys. Container errors pass through unchanged.
//
// One object is used by one thread at a time; objects for the same path share nothing.
class ComicFile {
public:
  virtual ~ComicFile() = default;
  ComicFile(const ComicFile&) = delete;
  ComicFile& operator=(const ComicFile&) = delete;

  // The ComicFormat value of a lower-case or mixed-case extension (not a path).
  static int DetectFormat(const char* extension);
  // Makes the container for the trimmed path by its extension; the file is not touched. Throws
  // ArgumentException "The file path cannot be empty." and FileFormatException "The file extension
  // was not recognized as a valid format.".
  static std::unique_ptr<ComicFile> Create(const char* path);

  virtual int GetFormat() const = 0;
  virtual std::list<std::string> GetEntries() const = 0;
  // Reads the entry whole into `out`; one that declares more than `limit` bytes (at most
  // MaxEntrySize) fails with the container's read error before any buffer is allocated.
  virtual void ReadEntry(const char* name, VByteArray& out,
                         std::int64_t limit = MaxEntrySize) const = 0;

  // Rebuilds the page list, the other entries and the ComicInfo entry name from GetEntries.
  void Load();
  std::list<std::string> GetPages() const { return pages; }
  int GetPageCount() const { return static_cast<int>(pages.size()); }
  const std::list<std::string>& GetOtherEntries() const { return otherEntries; }
  const std::string& GetComicInfoEntry() const { return comicInfoEntry; }
  bool HasComicInformation() const { return !comicInfoEntry.empty(); }
  // Throws FileException "The file is not loaded or contains no images." when there is no page.
  void ReadFirstPage(VByteArray& out) const;
  // Reads and parses the ComicInfo entry; throws FileReadException "The comic information file
  // could not be read." when there is none or it is empty, and the container's read error, before
  // reading, when it declares more than MaxComicInfoSize bytes.
  ComicInfo ReadComicInformation() const;
  std::string GetFilePath() const { return path; }

protected:
  explicit ComicFile(const char* path);

private:
  std::string path;
  std::list<std::string> pages;
  std::list<std::string> otherEntries;
  std::string comicInfoEntry;
};

} // namespace Quorvanta
