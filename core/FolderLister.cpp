/*
 * One mutex guards a map of Listings that move from Queued, to Running on a worker, to Done. List
 * takes a Done one, waits for a Running one, or erases a Queued one and lists the folder itself;
 * `changed` wakes it when a worker finishes.
 */
#include "core/FolderLister.h"

#include <iterator>

#include "core/FileUtilities.h"

namespace Quorvanta {

void FolderLister::Prefetch(const std::vector<std::string>& paths) {
  if (!queue.HasWorkers())
    return;
  std::vector<WorkQueue::Task> tasks;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    // Only a path not already in the map gets a task; the tasks are pushed after the lock is
    // released.
    for (const std::string& path : paths)
      if (listings.try_emplace(path).second)
        tasks.emplace_back([this, path] { ListAhead(path); });
  }
  queue.PushFront(std::move(tasks));
}

void FolderLister::List(const std::string& path, std::vector<DirectoryEntry>& out) {
  std::unique_lock<std::mutex> lock(mutex);
  const auto found = listings.find(path);
  // A dropped listing is still running and will erase itself, so it is passed over and the folder
  // listed afresh.
  if (found != listings.end() && !found->second.dropped) {
    Listing& listing = found->second;
    changed.wait(lock, [&listing] { return listing.state != Listing::State::Running; });
    if (listing.state == Listing::State::Done) {
      std::vector<DirectoryEntry> entries = std::move(listing.entries);
      const std::exception_ptr failure = listing.failure;
      listings.erase(found);
      lock.unlock();
      if (failure)
        std::rethrow_exception(failure);
      out.insert(out.end(), std::make_move_iterator(entries.begin()),
                 std::make_move_iterator(entries.end()));
      return;
    }
    listings.erase(found); // still queued: listed here instead
  }
  lock.unlock();
  ListDirectory(path.c_str(), out);
}

void FolderLister::Drop(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = listings.find(path);
  if (found == listings.end())
    return;
  // A running worker holds a reference to the Listing, so it is only marked here and the worker
  // erases it.
  if (found->second.state == Listing::State::Running)
    found->second.dropped = true;
  else
    listings.erase(found);
}

void FolderLister::ListAhead(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex);
  const auto found = listings.find(path);
  if (found == listings.end() || found->second.state != Listing::State::Queued)
    return;
  Listing& listing = found->second; // stays in place while other listings come and go
  listing.state = Listing::State::Running;
  lock.unlock();
  std::vector<DirectoryEntry> entries;
  std::exception_ptr failure;
  try {
    ListDirectory(path.c_str(), entries);
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  if (listing.dropped) {
    // Erased by key, because iterators, unlike references, may be invalidated by a rehash while
    // the lock was released.
    listings.erase(path);
  } else {
    listing.entries = std::move(entries);
    listing.failure = failure;
    listing.state = Listing::State::Done;
  }
  changed.notify_all();
}

} // namespace Quorvanta
