#include "core/ComicLibrary.h"

#include <algorithm>

#include <boost/make_shared.hpp>
#include <sys/stat.h>

#include "core/ComicFile.h"
#include "core/ComicFormat.h"
#include "core/FileException.h"
#include "core/FileUtilities.h"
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

bool IsComic(const DirectoryEntry& entry) {
  return entry.isFile && ComicFile::DetectFormat(GetFileExtension(entry.name.c_str()).c_str()) !=
                             ComicFormat::Unknown;
}

bool BySeriesName(const ItemPointer& a, const ItemPointer& b) {
  return a->GetName() < b->GetName();
}

} // namespace

void ComicLibrary::Refresh() {
  Clear();
  root.name = "ComicRoot";
  root.path = rootPath;
  try {
    std::vector<FolderIdentity> ancestors;
    ScanFolder(root, ancestors);
    itemsByDate = itemsByName;
    std::sort(itemsByName.begin(), itemsByName.end(), BySeriesName);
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

void ComicLibrary::ScanFolder(ComicLibraryFolder& folder, std::vector<FolderIdentity>& ancestors) {
  std::vector<DirectoryEntry> entries;
  ListDirectory(folder.path.c_str(), entries);
  FolderIdentity self{};
  const bool identified = Identify(folder.path, self);
  if (identified)
    ancestors.push_back(self);

  for (const DirectoryEntry& entry : entries) {
    if (IsComic(entry)) {
      folder.items.push_back(boost::make_shared<ComicLibraryItem>(entry));
      itemsByName.push_back(folder.items.back());
    } else if (!entry.isFile) {
      ComicLibraryFolder& subfolder = folder.subfolders.emplace_back(entry.name, entry.path);
      FolderIdentity identity{};
      if (!Identify(entry.path, identity) ||
          std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
        continue; // a link back to a folder being scanned: kept, empty
      try {
        ScanFolder(subfolder, ancestors);
      } catch (const FileException&) {
        // Unreadable subfolder: it stays in the tree, empty.
      }
    }
  }

  if (identified)
    ancestors.pop_back();
  std::sort(folder.subfolders.begin(), folder.subfolders.end(),
            [](const ComicLibraryFolder& a, const ComicLibraryFolder& b) {
              return CompareNoCase(a.name, b.name) < 0;
            });
  std::sort(folder.items.begin(), folder.items.end(), BySeriesName);
  itemCount += static_cast<int>(folder.items.size());
}

std::vector<ComicLibraryFolder> ComicLibrary::GetSeriesGroups() const {
  std::vector<ComicLibraryFolder> groups;
  std::string currentKey;
  for (const auto& item : itemsByName) {
    const std::string& series = item->GetName().GetSeries();
    std::string key = ToLowerAscii(series);
    if (groups.empty() || key != currentKey) {
      groups.emplace_back(series, "");
      currentKey = std::move(key);
    }
    groups.back().items.push_back(item);
  }
  return groups;
}

} // namespace Quorvanta
