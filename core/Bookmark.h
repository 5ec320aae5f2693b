#pragma once

#include <cstdint>
#include <string>

#include <boost/uuid/uuid.hpp>

#include "core/SeriesName.h"

namespace Quorvanta {

// One page of one comic file that the user wants to find again, with the time it was made and
// two free texts. The series name is always parsed from the path, so the two agree. A plain
// value; texts are UTF-8.
class Bookmark {
public:
  // A bookmark rebuilt from stored values. Null texts become empty; the path must not be null.
  Bookmark(const boost::uuids::uuid& identifier, const char* path, int page, std::int64_t created,
           const char* description, const char* notes);
  // A new bookmark: a random identifier, created now (seconds since 1970, UTC).
  Bookmark(const char* path, int page, const char* description, const char* notes);

  boost::uuids::uuid GetIdentifier() const { return identifier; }
  int GetPage() const { return page; }
  std::int64_t GetCreated() const { return created; }
  // The texts stay valid while the bookmark lives unchanged.
  const char* GetPath() const { return path.c_str(); }
  const char* GetDescription() const { return description.c_str(); }
  const char* GetNotes() const { return notes.c_str(); }
  SeriesName GetSeriesName() const { return name; }

  void SetDescription(const char* text);
  void SetNotes(const char* text);

private:
  boost::uuids::uuid identifier;
  SeriesName name;
  std::string path;
  int page;
  std::string notes;
  std::string description;
  std::int64_t created;
};

} // namespace Quorvanta
