#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/ComicLibraryFolder.h"
#include "core/ComicLibraryItem.h"

namespace Quorvanta {

// A folder on disk whose comic files (every zip, rar and image file below it) are scanned into
// memory: a tree of folders, all comics in SeriesName order and newest first, and on request the
// comics grouped by series. Nothing is stored; every Refresh rescans from empty.
//
// The scan follows links to folders but scans each real folder (device and inode) once: a folder
// reached again, through another link or as its own ancestor, stays in the tree, empty. So link
// loops end and the scan is linear in the real folders, however links fan out. A subfolder that
// cannot be listed (no permission, gone) also stays in the tree, empty; only the root folder
// failing is an error. Names that are not UTF-8 are passed over by the listing.
//
// Cost: one directory listing (readdir and one stat per entry) per folder, one stat per
// subfolder, one SeriesName parse per new or changed comic (a rescan reuses the items of files
// whose path and time are unchanged, found by one hash lookup each) and the sorts. The names are
// parsed (ComicItemBuilder) and the subfolders listed ahead (FolderLister) on the process's
// lasting worker threads (WorkQueue) while this thread walks the folders, so a refresh starts
// no thread; Refresh returns when all is done. On four processors a first scan or a rescan is
// about 1.4 times a bare walk of the same tree; on two about 1.8 and 1.6 times. One thread at a
// time uses a library (the GUI thread).
class ComicLibrary {
public:
  using ItemList = std::vector<boost::shared_ptr<ComicLibraryItem>>;

  explicit ComicLibrary(const char* rootPath) : rootPath(rootPath) {}

  // Rescans. Throws the root listing's FileException ("The directory was not found.", "The
  // directory could not be read.") and whatever else fails during the scan (an allocation); the
  // library is then empty with a count of 0.
  void Refresh();

  const std::string& GetRootPath() const { return rootPath; }
  int GetItemCount() const { return itemCount; }
  ComicLibraryFolder& GetRoot() { return root; }
  const ComicLibraryFolder& GetRoot() const { return root; }
  const ItemList& GetItemsByName() const { return itemsByName; }
  const ItemList& GetItemsByDate() const { return itemsByDate; }
  // One group per series (ASCII case folded), named as the series of its first comic is
  // written, in SeriesName order; each group's items in SeriesName order.
  std::vector<ComicLibraryFolder> GetSeriesGroups() const;

private:
  // Empties the lists and the root's contents; keeps the root's name and path.
  void Clear() noexcept;
  struct PreviousScan;
  struct Scan;

  // Lists `folder` and everything below it that was not entered before in this scan; the names
  // of new comics are parsed on the scan's builder, and the items are left unsorted.
  void ScanFolder(ComicLibraryFolder& folder, Scan& scan);
  // Sorts the items of `folder` and of every folder below it.
  static void SortItems(ComicLibraryFolder& folder);

  std::string rootPath;
  ComicLibraryFolder root;
  int itemCount = 0;
  ItemList itemsByName;
  ItemList itemsByDate;
};

} // namespace Quorvanta
