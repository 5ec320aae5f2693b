// The bounds of the single-instance server's connections: too many open drop the one that has
// received the fewest bytes, the oldest of those first; too many bytes drop the oldest first; those
// opened by a time close oldest first.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "app/startup/ConnectionBudget.h"

namespace {

using Ids = std::vector<ConnectionBudget::Id>;

TEST(ConnectionBudgetTest, TooManyOpenDropTheOldestOnePerNewConnection) {
  std::array<int, 5> c{};
  ConnectionBudget budget(3, 100);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(budget.Open(&c[i], 0).empty()) << i;
  budget.Close(&c[1]); // finished: no longer counted
  EXPECT_TRUE(budget.Open(&c[3], 0).empty());
  EXPECT_EQ(budget.Open(&c[4], 0), (Ids{&c[0]}));
  EXPECT_EQ(budget.Connections(), 3);
  EXPECT_EQ(budget.Open(&c[1], 0), (Ids{&c[2]}));
  EXPECT_EQ(budget.Connections(), 3);
}

// A flood that sends a byte now and then, or reconnects at once, never pushes out a connection
// that has received more than it.
TEST(ConnectionBudgetTest, TooManyOpenDropTheLeastAdvancedOldestFirst) {
  std::array<int, 6> c{};
  ConnectionBudget budget(3, 100);
  for (int i = 0; i < 3; ++i)
    budget.Open(&c[i], 0);
  budget.Received(&c[0], 10); // a whole header and more
  budget.Received(&c[1], 2);
  budget.Received(&c[2], 2);
  EXPECT_EQ(budget.NextToDrop(), &c[1]);
  EXPECT_EQ(budget.Open(&c[3], 0), (Ids{&c[1]}));
  EXPECT_EQ(budget.Open(&c[4], 0), (Ids{&c[3]})); // nothing received: the newest goes before c[2]
  budget.Received(&c[4], 30);
  EXPECT_EQ(budget.Open(&c[5], 0), (Ids{&c[2]}));
  budget.Received(&c[5], 3);
  budget.Received(&c[5], 20);
  EXPECT_EQ(budget.NextToDrop(), &c[0]);
  budget.Close(&c[0]);
  EXPECT_EQ(budget.NextToDrop(), nullptr); // room again
  EXPECT_TRUE(budget.Open(&c[0], 0).empty());
  EXPECT_EQ(budget.NextToDrop(), &c[0]); // counted afresh, from nothing
}

TEST(ConnectionBudgetTest, TooManyBytesDropTheOldestOthersFirstAndTheGrowerOnlyAlone) {
  std::array<int, 4> c{};
  ConnectionBudget budget(10, 100);
  for (int& connection : c)
    budget.Open(&connection, 0);
  EXPECT_TRUE(budget.Hold(&c[0], 40).empty());
  EXPECT_TRUE(budget.Hold(&c[1], 30).empty());
  EXPECT_TRUE(budget.Hold(&c[2], 30).empty());
  EXPECT_EQ(budget.Bytes(), 100);
  EXPECT_EQ(budget.Hold(&c[3], 50), (Ids{&c[0], &c[1]})); // 150, 110, then 80
  EXPECT_EQ(budget.Bytes(), 80);
  EXPECT_EQ(budget.Hold(&c[2], 20), Ids{}); // shrinking drops nothing
  EXPECT_EQ(budget.Hold(&c[3], 101), (Ids{&c[2], &c[3]}));
  EXPECT_EQ(budget.Connections(), 0);
  EXPECT_EQ(budget.Bytes(), 0);
  EXPECT_TRUE(budget.Hold(&c[3], 1).empty()); // no longer counted
  budget.Close(&c[3]);
  EXPECT_EQ(budget.Bytes(), 0);
}

// Reopening counts a connection afresh, at its new time; closing one takes it out of the order.
TEST(ConnectionBudgetTest, ConnectionsOpenedByATimeCloseOldestFirst) {
  std::array<int, 4> c{};
  ConnectionBudget budget(10, 100);
  EXPECT_EQ(budget.FirstOpened(), std::nullopt);
  budget.Open(&c[0], 10);
  budget.Open(&c[1], 20);
  budget.Open(&c[2], 20);
  budget.Open(&c[3], 30);
  budget.Hold(&c[1], 40);
  budget.Open(&c[0], 35);
  budget.Close(&c[2]);
  EXPECT_EQ(budget.FirstOpened(), 20);
  EXPECT_EQ(budget.CloseOpenedBy(19), Ids{});
  EXPECT_EQ(budget.CloseOpenedBy(30), (Ids{&c[1], &c[3]}));
  EXPECT_EQ(budget.Connections(), 1);
  EXPECT_EQ(budget.Bytes(), 0);
  EXPECT_EQ(budget.FirstOpened(), 35);
  EXPECT_EQ(budget.CloseOpenedBy(35), Ids{&c[0]});
  EXPECT_EQ(budget.FirstOpened(), std::nullopt);
  EXPECT_EQ(budget.Connections(), 0);
}

} // namespace
