// The context menu offered for a right click in the libraries panel's trees.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "panels/libraries/LibraryMenuChoice.h"

namespace {

// One case of the table: the clicked item's kind (empty when the click hit no item), whether a
// search is active, and the menu expected.
struct Row {
  std::optional<int> kind;
  bool searchActive;
  LibraryMenu expected;
};

TEST(LibraryMenuChoiceTest, MenuByItemKindAndSearchState) {
  // Kinds 0 and 1 give the library menu, kind 2 the comic menu or its search variant, and -1 and 3
  // give no menu.
  const std::vector<Row> rows = {
      {std::nullopt, false, LibraryMenu::EmptyArea},
      {std::nullopt, true, LibraryMenu::EmptyArea},
      {0, false, LibraryMenu::Library},
      {1, false, LibraryMenu::Library},
      {1, true, LibraryMenu::Library},
      {2, false, LibraryMenu::Comic},
      {2, true, LibraryMenu::SearchComic},
      {-1, false, LibraryMenu::None},
      {3, true, LibraryMenu::None},
  };
  // value_or(-99) marks a click on no item in the failure message.
  for (const Row& row : rows)
    EXPECT_EQ(ChooseLibraryMenu(row.kind, row.searchActive), row.expected)
        << "kind " << row.kind.value_or(-99) << " search " << row.searchActive;
}

} // namespace
