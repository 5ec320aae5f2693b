#pragma once

// What the single-instance server's unfinished connections hold together, and which of them to
// drop so that it stays within bounds: at most `maxConnections` open and `maxBytes` waiting in
// their buffers, so a flood of connections cannot hold the process's memory or its event loop.
// - Too many open: the one that has received the fewest bytes goes (so one without a whole header
//   goes before one that has it), the oldest of those first: a flood that reconnects whatever is
//   dropped pushes out its own newest connections, not one that has made more progress.
// - Too many bytes: the oldest others go first, so the newest one (a start that just connected) is
//   served.
// It also keeps when each was opened, in opening order, so that one timer can drop those that
// stay too long. Bookkeeping only: it closes nothing itself. Open and NextToDrop cost O(n) over
// the open connections, the other calls O(1), plus the connections they hand back.

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

class ConnectionBudget {
public:
  using Id = void*;

  ConnectionBudget(int maxConnections, std::int64_t maxBytes);

  // Counts a new connection opened at `openedAt`, holding and having received nothing yet. The
  // times of all calls are read on one clock that never goes back. Returns the connection to drop
  // (NextToDrop), if any; it is no longer counted.
  std::vector<Id> Open(Id connection, std::int64_t openedAt);
  // The connection Open would drop now; null while there is room.
  Id NextToDrop() const;
  // Sets what an open connection holds. Returns the other connections to drop, oldest first, so
  // that the total fits; the one that grew goes last, only when it alone is over the bound.
  std::vector<Id> Hold(Id connection, std::int64_t bytes);
  // Sets how many bytes an open connection has received, its progress towards a whole frame.
  void Received(Id connection, std::int64_t bytes);
  // Stops counting a connection (finished or dropped); nothing when it is not counted.
  void Close(Id connection);
  // Stops counting the connections opened at or before `time` and returns them, oldest first.
  std::vector<Id> CloseOpenedBy(std::int64_t time);
  // When the oldest counted connection was opened; nothing while none is.
  std::optional<std::int64_t> FirstOpened() const;

  int Connections() const { return static_cast<int>(order.size()); }
  std::int64_t Bytes() const { return bytes; }

private:
  struct Entry {
    Id connection;
    std::int64_t openedAt;
    std::int64_t bytes = 0;
    std::int64_t received = 0;
  };

  // Drops from the oldest end, except `keep`, while the bytes held exceed the bound; `keep` last.
  std::vector<Id> DropOldestOverBytes(Id keep);

  int maxConnections;
  std::int64_t maxBytes;
  std::int64_t bytes = 0;
  std::list<Entry> order;
  std::unordered_map<Id, std::list<Entry>::iterator> entries;
};
