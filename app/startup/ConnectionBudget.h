#pragma once

// What the single-instance server's unfinished connections hold together, and which of them to
// drop so that it stays within bounds: at most `maxConnections` open and `maxBytes` waiting in
// their buffers. Connections are kept in the order they opened; the oldest are dropped first, so
// a flood of connections cannot hold the process's memory or its event loop, and the newest one
// (a start that just connected) is served. Bookkeeping only: it closes nothing itself, and every
// call costs O(1) plus the connections it hands back.

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

class ConnectionBudget {
public:
  using Id = void*;

  ConnectionBudget(int maxConnections, std::int64_t maxBytes);

  // Counts a new connection, holding nothing yet. Returns the connections to drop, oldest first;
  // they are no longer counted.
  std::vector<Id> Open(Id connection);
  // Sets what an open connection holds. Returns the other connections to drop, oldest first, so
  // that the total fits; the one that grew goes last, only when it alone is over the bound.
  std::vector<Id> Hold(Id connection, std::int64_t bytes);
  // Stops counting a connection (finished or dropped); nothing when it is not counted.
  void Close(Id connection);

  int Connections() const { return static_cast<int>(order.size()); }
  std::int64_t Bytes() const { return bytes; }

private:
  struct Entry {
    Id connection;
    std::int64_t bytes;
  };

  // Drops from the oldest end, except `keep`, while `over` says the budget is exceeded.
  template <typename Over> std::vector<Id> DropOldest(Id keep, Over over);

  int maxConnections;
  std::int64_t maxBytes;
  std::int64_t bytes = 0;
  std::list<Entry> order;
  std::unordered_map<Id, std::list<Entry>::iterator> entries;
};
