/*
 * Maps the optional clicked kind to a menu: no item gives the empty-area menu, and an unknown kind
 * gives None, so no menu pops up.
 */
#include "panels/libraries/LibraryMenuChoice.h"

#include "panels/libraries/TreeItemKind.h"

LibraryMenu ChooseLibraryMenu(std::optional<int> itemKind, bool searchActive) {
  if (!itemKind)
    return LibraryMenu::EmptyArea;
  switch (*itemKind) {
  case static_cast<int>(TreeItemKind::Library):
  case static_cast<int>(TreeItemKind::Folder):
    return LibraryMenu::Library;
  case static_cast<int>(TreeItemKind::Comic):
    return searchActive ? LibraryMenu::SearchComic : LibraryMenu::Comic;
  default:
    return LibraryMenu::None;
  }
}
