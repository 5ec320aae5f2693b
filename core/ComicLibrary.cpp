#include "core/ComicLibrary.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include <boost/make_shared.hpp>
#include <sys/stat.h>

#include "core/ComicFile.h"
#include "core/ComicFormat.h"
#include "core/FileException.h"
#include "core/FileUtilities.h"
#include "core/TextUtilities.h"

namespace Quorvanta {

// Item slots are filled after the tree is built; moving a folder keeps its items' storage.
static_assert(std::is_nothrow_move_constructible_v<ComicLibraryFolder>);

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

// Makes and sorts the items of each folder of a scan. Parsing the names is most of a scan's
// time, so once a scan has found a few hundred comics, helper threads make the items of every
// folder listed so far while the scan lists the next ones. A batch writes only its own folder's
// item slots, whose storage stays in place while folders are moved (vectors move their storage
// whole).
class ItemMaker {
public:
  // The comics of one folder and the first of its item slots, one slot per comic.
  struct Batch {
    std::vector<DirectoryEntry> comics;
    ItemPointer* slots;
  };

  ~ItemMaker() { Stop(); }

  // Hands over the comics of one folder.
  void Publish(Batch batch) {
    const std::lock_guard<std::mutex> guard(lock);
    published += batch.comics.size();
    batches.push_back(std::move(batch));
    if (published >= threshold && helpers.empty())
      StartHelpers();
    ready.notify_one();
  }

  // Makes every item not yet made, on this thread too, and waits for the helpers. Rethrows the
  // first failure of any thread.
  void Finish() {
    {
      const std::lock_guard<std::mutex> guard(lock);
      finishing = true;
    }
    ready.notify_all();
    Work();
    Stop();
    if (failure)
      std::rethrow_exception(failure);
  }

  // Ends the helpers (after the job each is doing); the remaining jobs are dropped.
  void Stop() {
    {
      const std::lock_guard<std::mutex> guard(lock);
      finishing = stopping = true;
    }
    ready.notify_all();
    for (std::thread& helper : helpers)
      helper.join();
    helpers.clear();
  }

private:
  static constexpr size_t threshold = 512;
  static constexpr unsigned maxThreads = 8;

  // Called with the lock held.
  void StartHelpers() {
    const unsigned count = std::min(std::max(1u, std::thread::hardware_concurrency()), maxThreads);
    for (unsigned i = 1; i < count; ++i) {
      try {
        helpers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break; // fewer helpers; Finish does the rest
      }
    }
  }

  // Takes batches until there are none and none will come (or until stopped).
  void Work() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      ready.wait(guard, [this] { return stopping || finishing || !batches.empty(); });
      if (stopping || batches.empty())
        return;
      const Batch batch = std::move(batches.front());
      batches.pop_front();
      guard.unlock();
      try {
        const size_t count = batch.comics.size();
        for (size_t i = 0; i < count; ++i)
          batch.slots[i] = boost::make_shared<ComicLibraryItem>(batch.comics[i]);
        std::sort(batch.slots, batch.slots + count, BySeriesName);
      } catch (...) {
        guard.lock();
        if (!failure)
          failure = std::current_exception();
        continue;
      }
      guard.lock();
    }
  }

  std::mutex lock;
  std::condition_variable ready;
  std::deque<Batch> batches;
  size_t published = 0;
  bool finishing = false;
  bool stopping = false;
  std::exception_ptr failure;
  std::vector<std::thread> helpers;
};

} // namespace

// What a scan collects besides the tree: the chain of folders being scanned, the item slots of
// each folder with comics (first slot and count, as folders move), and the maker that fills them.
struct ComicLibrary::Scan {
  std::vector<FolderIdentity> ancestors;
  std::vector<std::pair<const ItemPointer*, size_t>> slots;
  ItemMaker maker;
};

void ComicLibrary::Refresh() {
  itemCount = 0;
  itemsByName.clear();
  itemsByDate.clear();
  root = ComicLibraryFolder("ComicRoot", rootPath);
  Scan scan;
  try {
    ScanFolder(root, scan);
    scan.maker.Finish();
  } catch (...) {
    scan.maker.Stop();
    root = ComicLibraryFolder("ComicRoot", rootPath); // no empty slots are left behind
    throw;
  }
  for (const auto& [first, count] : scan.slots)
    itemsByName.insert(itemsByName.end(), first, first + count);
  itemCount = static_cast<int>(itemsByName.size());
  itemsByDate = itemsByName;
  std::sort(itemsByName.begin(), itemsByName.end(), BySeriesName);
  std::sort(itemsByDate.begin(), itemsByDate.end(),
            [](const auto& a, const auto& b) { return a->GetModified() > b->GetModified(); });
}

void ComicLibrary::ScanFolder(ComicLibraryFolder& folder, Scan& scan) {
  std::vector<DirectoryEntry> entries;
  ListDirectory(folder.path.c_str(), entries);
  FolderIdentity self{};
  const bool identified = Identify(folder.path, self);
  if (identified)
    scan.ancestors.push_back(self);

  ItemMaker::Batch batch;
  for (DirectoryEntry& entry : entries) {
    if (IsComic(entry))
      batch.comics.push_back(std::move(entry));
  }
  if (!batch.comics.empty()) {
    folder.items.resize(batch.comics.size());
    batch.slots = folder.items.data();
    scan.slots.emplace_back(batch.slots, batch.comics.size());
    scan.maker.Publish(std::move(batch));
  }

  for (const DirectoryEntry& entry : entries) {
    if (!entry.isFile) {
      ComicLibraryFolder& subfolder = folder.subfolders.emplace_back(entry.name, entry.path);
      FolderIdentity identity{};
      if (!Identify(entry.path, identity) ||
          std::find(scan.ancestors.begin(), scan.ancestors.end(), identity) != scan.ancestors.end())
        continue; // a link back to a folder being scanned: kept, empty
      try {
        ScanFolder(subfolder, scan);
      } catch (const FileException&) {
        // Unreadable subfolder: it stays in the tree, empty.
      }
    }
  }

  if (identified)
    scan.ancestors.pop_back();
  std::sort(folder.subfolders.begin(), folder.subfolders.end(),
            [](const ComicLibraryFolder& a, const ComicLibraryFolder& b) {
              return CompareNoCase(a.name, b.name) < 0;
            });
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
