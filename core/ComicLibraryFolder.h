#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/ComicLibraryItem.h"

namespace Quorvanta {

// A folder of a scanned library, or a series group (then the path is empty and there are no
// subfolders). Subfolders are held by value in CompareNoCase order of their names, folders
// without comics included; items are the comics directly in the folder, in SeriesName order.
// Built by ComicLibrary; a plain value for everyone else.
class ComicLibraryFolder {
public:
  ComicLibraryFolder() = default;
  ComicLibraryFolder(std::string name, std::string path)
      : name(std::move(name)), path(std::move(path)) {}

  const std::string& GetName() const { return name; }
  const std::string& GetPath() const { return path; }
  const std::vector<ComicLibraryFolder>& GetSubfolders() const { return subfolders; }
  const std::vector<boost::shared_ptr<ComicLibraryItem>>& GetItems() const { return items; }

private:
  friend class ComicLibrary;

  std::string name;
  std::string path;
  std::vector<ComicLibraryFolder> subfolders;
  std::vector<boost::shared_ptr<ComicLibraryItem>> items;
};

// A scan's workers fill slots in `items` while the parent's `subfolders` grow: growth must move.
static_assert(std::is_nothrow_move_constructible_v<ComicLibraryFolder>);

} // namespace Quorvanta
