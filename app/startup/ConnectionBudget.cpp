#include "app/startup/ConnectionBudget.h"

ConnectionBudget::ConnectionBudget(int maxConnections, std::int64_t maxBytes)
    : maxConnections(maxConnections), maxBytes(maxBytes) {}

template <typename Over>
std::vector<ConnectionBudget::Id> ConnectionBudget::DropOldest(Id keep, Over over) {
  std::vector<Id> dropped;
  for (auto entry = order.begin(); entry != order.end() && over();) {
    const auto next = std::next(entry);
    if (entry->connection != keep) {
      dropped.push_back(entry->connection);
      Close(entry->connection);
    }
    entry = next;
  }
  if (over() && entries.count(keep) != 0) {
    dropped.push_back(keep);
    Close(keep);
  }
  return dropped;
}

std::vector<ConnectionBudget::Id> ConnectionBudget::Open(Id connection) {
  Close(connection);
  std::vector<Id> dropped = DropOldest(nullptr, [this] { return Connections() >= maxConnections; });
  entries[connection] = order.insert(order.end(), Entry{connection, 0});
  return dropped;
}

std::vector<ConnectionBudget::Id> ConnectionBudget::Hold(Id connection, std::int64_t held) {
  const auto found = entries.find(connection);
  if (found == entries.end())
    return {};
  bytes += held - found->second->bytes;
  found->second->bytes = held;
  return DropOldest(connection, [this] { return bytes > maxBytes; });
}

void ConnectionBudget::Close(Id connection) {
  const auto found = entries.find(connection);
  if (found == entries.end())
    return;
  bytes -= found->second->bytes;
  order.erase(found->second);
  entries.erase(found);
}
