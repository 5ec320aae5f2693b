#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/DirectoryEntry.h"
#include "core/WorkQueue.h"

namespace Quorvanta {

// Lists folders ahead on worker threads for a walk that takes their listings one by one on the
// calling thread, so that the file system's time of several folders overlaps. Listings asked for
// ahead are made in the order asked, the latest batch first (a depth-first walk asks for a
// folder's subfolders and then enters the first). What List returns is exactly what
// ListDirectory gives, its failures included. The listings ahead run on the WorkQueue workers;
// without any, List lists at once. Going, it waits for the listings under way and drops the
// rest. Used by one walk at a time, from one thread.
class FolderLister {
public:
  // Queues the listings of `paths` ahead of those queued before; a path already asked for is
  // not queued again.
  void Prefetch(const std::vector<std::string>& paths);
  // Appends the listing of the folder at `path` as ListDirectory does, or throws its failure
  // (what `out` then holds is unspecified): the one made ahead (waiting for it while a worker
  // lists it), else lists it now.
  void List(const std::string& path, std::vector<DirectoryEntry>& out);
  // Forgets the listing of `path` asked for ahead and not taken.
  void Drop(const std::string& path);

private:
  struct Listing {
    enum class State { Queued, Running, Done } state = State::Queued;
    bool dropped = false; // while running: erased once done
    std::vector<DirectoryEntry> entries;
    std::exception_ptr failure;
  };

  // A queued task: lists `path` unless it is no longer queued in `listings`.
  void ListAhead(const std::string& path);

  std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<std::string, Listing> listings;
  // Last, so that the listings under way end before the members they use go.
  WorkQueue queue;
};

} // namespace Quorvanta
