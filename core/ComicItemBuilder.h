#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/ComicLibraryItem.h"
#include "core/DirectoryEntry.h"
#include "core/WorkerThreads.h"

namespace Quorvanta {

// Makes library items on worker threads while a scan lists the folders on the calling thread, so
// that parsing the names hides behind the file system's time. Workers as WorkerThreads says;
// without any, Add builds at once.
// Used by one scan at a time, from one thread.
class ComicItemBuilder {
public:
  using ItemPointer = boost::shared_ptr<ComicLibraryItem>;
  // Makes the item of an entry; called on the workers, each entry once, so it must be safe to
  // call from several threads at once.
  using Maker = std::function<ItemPointer(const DirectoryEntry&)>;
  // Where the item of `entry` goes; the slot must stay in place until Finish.
  struct Job {
    ItemPointer* slot;
    DirectoryEntry entry;
  };

  explicit ComicItemBuilder(Maker make);
  // Lets the workers build what is queued, then ends them.
  ~ComicItemBuilder();
  ComicItemBuilder(const ComicItemBuilder&) = delete;
  ComicItemBuilder& operator=(const ComicItemBuilder&) = delete;

  void Add(std::vector<Job> jobs);
  // Returns when every slot is filled; rethrows the first failure (an allocation) of a worker.
  void Finish();

private:
  void Work();
  void Stop();
  void Build(std::vector<Job>& jobs) const;

  const Maker make;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::vector<Job>> queue;
  bool closed = false;
  std::exception_ptr failure;
  WorkerThreads workers;
};

} // namespace Quorvanta
