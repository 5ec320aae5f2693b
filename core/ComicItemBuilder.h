#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/ComicLibraryItem.h"
#include "core/DirectoryEntry.h"
#include "core/WorkQueue.h"

namespace Quorvanta {

// Makes library items on the WorkQueue workers while a scan lists the folders on the calling
// thread, so that parsing the names hides behind the file system's time; without workers, Add
// builds at once. Going, it drops what was not built. Used by one scan at a time, from one
// thread.
class ComicItemBuilder {
public:
  using ItemPointer = boost::shared_ptr<ComicLibraryItem>;
  // Makes the item of an entry of the given ComicFormat; called on the workers, each entry once,
  // so it must be safe to call from several threads at once.
  using Maker = std::function<ItemPointer(const DirectoryEntry&, int format)>;
  // Where the item of `entry` goes; the slot must stay in place until Finish.
  struct Job {
    ItemPointer* slot;
    DirectoryEntry entry;
    int format;
  };

  explicit ComicItemBuilder(Maker make) : make(std::move(make)) {}

  void Add(std::vector<Job> jobs);
  // Returns when every slot is filled, building queued jobs here as well; rethrows the first
  // failure (an allocation) of a build.
  void Finish() { queue.Wait(); }

private:
  void Build(const std::vector<Job>& jobs) const;

  const Maker make;
  // Last, so that the builds under way end before the maker goes.
  WorkQueue queue;
};

} // namespace Quorvanta
