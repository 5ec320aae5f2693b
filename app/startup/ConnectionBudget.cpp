/*
 * Keeps one Entry per counted connection in a list in opening order, with a map from each
 * connection to its list position for direct lookup; `bytes` is the running sum of the entries'
 * held bytes. Close is the one place that removes an entry and subtracts its bytes, and Open, Hold
 * and CloseOpenedBy remove through it, handing back the connections the caller must close.
 */
#include "app/startup/ConnectionBudget.h"

#include <algorithm>

ConnectionBudget::ConnectionBudget(int maxConnections, std::int64_t maxBytes)
    : maxConnections(maxConnections), maxBytes(maxBytes) {}

std::vector<ConnectionBudget::Id> ConnectionBudget::DropOldestOverBytes(Id keep) {
  std::vector<Id> dropped;
  // The next position is taken before Close erases the current one. With a bound of 10 and A 4, B
  // 4 and `keep` 5 held, A goes (13 to 9) and the loop stops with B kept.
  for (auto entry = order.begin(); entry != order.end() && bytes > maxBytes;) {
    const auto next = std::next(entry);
    if (entry->connection != keep) {
      dropped.push_back(entry->connection);
      Close(entry->connection);
    }
    entry = next;
  }
  // Reached with only `keep` left when the total is still over, so it goes only when its own bytes
  // exceed the bound.
  if (bytes > maxBytes && entries.count(keep) != 0) {
    dropped.push_back(keep);
    Close(keep);
  }
  return dropped;
}

ConnectionBudget::Id ConnectionBudget::NextToDrop() const {
  if (Connections() < maxConnections || order.empty())
    return nullptr;
  // The first of the least advanced in opening order: the oldest of them.
  return std::min_element(order.begin(), order.end(),
                          [](const Entry& a, const Entry& b) { return a.received < b.received; })
      ->connection;
}

std::vector<ConnectionBudget::Id> ConnectionBudget::Open(Id connection, std::int64_t openedAt) {
  // Reopening a counted Id replaces its entry rather than counting it twice.
  Close(connection);
  std::vector<Id> dropped;
  while (const Id next = NextToDrop()) {
    dropped.push_back(next);
    Close(next);
  }
  entries[connection] = order.insert(order.end(), Entry{connection, openedAt});
  return dropped;
}

std::vector<ConnectionBudget::Id> ConnectionBudget::Hold(Id connection, std::int64_t held) {
  const auto found = entries.find(connection);
  if (found == entries.end())
    return {};
  bytes += held - found->second->bytes;
  found->second->bytes = held;
  return DropOldestOverBytes(connection);
}

void ConnectionBudget::Received(Id connection, std::int64_t received) {
  const auto found = entries.find(connection);
  if (found != entries.end())
    found->second->received = received;
}

void ConnectionBudget::Close(Id connection) {
  const auto found = entries.find(connection);
  if (found == entries.end())
    return;
  bytes -= found->second->bytes;
  order.erase(found->second);
  entries.erase(found);
}

std::vector<ConnectionBudget::Id> ConnectionBudget::CloseOpenedBy(std::int64_t time) {
  std::vector<Id> closed;
  while (!order.empty() && order.front().openedAt <= time) {
    closed.push_back(order.front().connection);
    Close(order.front().connection);
  }
  return closed;
}

std::optional<std::int64_t> ConnectionBudget::FirstOpened() const {
  if (order.empty())
    return std::nullopt;
  return order.front().openedAt;
}
