#include "core/ComicLibrary.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include <boost/make_shared.hpp>
#include <sys/stat.h>

#include "core/ComicFile.h"
#include "core/ComicFormat.h"
#include "core/ComicItemBuilder.h"
#include "core/FileException.h"
#include "core/FileUtilities.h"
#include "core/FolderLister.h"
#include "core/TextUtilities.h"

namespace Quorvanta {

namespace {

// A folder as the file system knows it (device, inode), whatever path or link led to it.
using FolderIdentity = std::pair<std::uint64_t, std::uint64_t>;
using ItemPointer = boost::shared_ptr<ComicLibraryItem>;

bool Identify(const std::string& path, FolderIdentity& identity) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return false;
  identity = {info.st_dev, info.st_ino};
  return true;
}

// Equal with the ASCII letters lower-cased; no copy is made.
bool SameSeries(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool BySeriesName(const ItemPointer& a, const ItemPointer& b) {
  return a->GetName() < b->GetName();
}

} // namespace

// The items of the previous scan, for a rescan to reuse: an item depends only on its file's path
// and time, and parsing the names is most of a scan's own work. When every comic is reused, the
// new list in SeriesName order is the previous one without the files that went away.
struct ComicLibrary::PreviousScan {
  struct Entry {
    std::size_t rank; // index in `items`
    std::int64_t modified;
  };

  explicit PreviousScan(ItemList sortedItems)
      : items(std::move(sortedItems)), seen(items.size(), 0) {
    byPath.reserve(items.size());
    for (std::size_t rank = 0; rank < items.size(); ++rank)
      byPath.emplace(items[rank]->GetPath(), Entry{rank, items[rank]->GetModified()});
  }

  // The previous item of the entry when its time is unchanged, else a new one. Safe on several
  // threads at once for distinct paths.
  ItemPointer Take(const DirectoryEntry& entry, int format) {
    const auto found = byPath.find(entry.path);
    if (found == byPath.end() || found->second.modified != entry.modified)
      return boost::make_shared<ComicLibraryItem>(entry, format);
    seen[found->second.rank] = 1;
    ++reused;
    return items[found->second.rank];
  }

  // The reused items in their previous order.
  ItemList Reused() const {
    ItemList result;
    result.reserve(reused);
    for (std::size_t rank = 0; rank < items.size(); ++rank)
      if (seen[rank])
        result.push_back(items[rank]);
    return result;
  }

  ItemList items;
  std::unordered_map<std::string_view, Entry> byPath;
  std::vector<char> seen; // by rank; one byte each, so threads may set distinct ones at once
  std::atomic<std::size_t> reused = 0;
};

// What one Refresh carries through the folders.
struct ComicLibrary::Scan {
  explicit Scan(ItemList previousItems)
      : previous(std::move(previousItems)),
        builder([this](const DirectoryEntry& entry, int format) {
          return previous.Take(entry, format);
        }) {}

  std::set<FolderIdentity> scanned; // every folder entered so far
  PreviousScan previous;
  // Every comic's place in its folder's items, in the order found, filled by the builder.
  std::vector<ItemPointer*> found;
  // Last, so that their workers stop before the rest goes.
  ComicItemBuilder builder;
  FolderLister lister;
};

void ComicLibrary::Refresh() {
  ItemList previousItems = std::move(itemsByName);
  Clear();
  try {
    root.name = "ComicRoot";
    root.path = rootPath;
    Scan scan(std::move(previousItems));
    ScanFolder(root, scan);
    scan.builder.Finish();
    SortItems(root);
    if (scan.previous.reused == scan.found.size()) {
      itemsByName = scan.previous.Reused();
    } else {
      itemsByName.reserve(scan.found.size());
      for (const ItemPointer* item : scan.found)
        itemsByName.push_back(*item);
      std::sort(itemsByName.begin(), itemsByName.end(), BySeriesName);
    }
    itemsByDate = itemsByName;
    std::sort(itemsByDate.begin(), itemsByDate.end(),
              [](const auto& a, const auto& b) { return a->GetModified() > b->GetModified(); });
  } catch (...) {
    Clear(); // no part of a scan stays: the count always matches the lists
    throw;
  }
}

void ComicLibrary::Clear() noexcept {
  itemCount = 0;
  itemsByName.clear();
  itemsByDate.clear();
  root.subfolders.clear();
  root.items.clear();
}

void ComicLibrary::ScanFolder(ComicLibraryFolder& folder, Scan& scan) {
  std::vector<DirectoryEntry> entries;
  scan.lister.List(folder.path, entries);
  FolderIdentity self{};
  if (Identify(folder.path, self))
    scan.scanned.insert(self);

  // Each file's comic format (the extension of the name is that of the path), each subfolder's
  // identity. The subfolders not entered yet are listed ahead while the ones before them are
  // scanned.
  std::vector<int> formats(entries.size(), ComicFormat::Unknown);
  std::vector<std::optional<FolderIdentity>> identities(entries.size());
  std::size_t comics = 0;
  std::vector<std::string> ahead;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const DirectoryEntry& entry = entries[index];
    FolderIdentity identity{};
    if (entry.isFile) {
      formats[index] = ComicFile::DetectFormat(GetFileExtension(entry.name.c_str()).c_str());
      comics += formats[index] != ComicFormat::Unknown;
    } else if (Identify(entry.path, identity)) {
      identities[index] = identity;
      if (!scan.scanned.count(identity))
        ahead.push_back(entry.path);
    }
  }
  scan.lister.Prefetch(ahead);

  // Reserved whole, so the places handed to the builder stay where they are.
  folder.items.reserve(comics);
  std::vector<ComicItemBuilder::Job> jobs;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    DirectoryEntry& entry = entries[index];
    if (formats[index] != ComicFormat::Unknown) {
      ItemPointer& item = folder.items.emplace_back();
      scan.found.push_back(&item);
      jobs.push_back({&item, std::move(entry), formats[index]});
    } else if (!entry.isFile) {
      ComicLibraryFolder& subfolder = folder.subfolders.emplace_back(entry.name, entry.path);
      if (!identities[index] || scan.scanned.count(*identities[index])) {
        scan.lister.Drop(entry.path);
        continue; // reached before, through another link or as an ancestor: kept, empty
      }
      scan.builder.Add(std::move(jobs));
      jobs.clear();
      try {
        ScanFolder(subfolder, scan);
      } catch (const FileException&) {
        // Unreadable subfolder: it stays in the tree, empty.
      }
    }
  }
  scan.builder.Add(std::move(jobs));

  // Moving the folders keeps their items where they are.
  std::sort(folder.subfolders.begin(), folder.subfolders.end(),
            [](const ComicLibraryFolder& a, const ComicLibraryFolder& b) {
              return CompareNoCase(a.name, b.name) < 0;
            });
  itemCount += static_cast<int>(folder.items.size());
}

void ComicLibrary::SortItems(ComicLibraryFolder& folder) {
  std::sort(folder.items.begin(), folder.items.end(), BySeriesName);
  for (ComicLibraryFolder& subfolder : folder.subfolders)
    SortItems(subfolder);
}

std::vector<ComicLibraryFolder> ComicLibrary::GetSeriesGroups() const {
  std::vector<ComicLibraryFolder> groups;
  for (const auto& item : itemsByName) {
    const std::string& series = item->GetName().GetSeries();
    if (groups.empty() || !SameSeries(groups.back().name, series))
      groups.emplace_back(series, "");
    groups.back().items.push_back(item);
  }
  return groups;
}

} // namespace Quorvanta
