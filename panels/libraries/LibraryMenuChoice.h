#pragma once

// Which context menu the libraries panel offers for a right click: a pure function of what was
// clicked, so the rule is testable without a widget.

#include <optional>

enum class LibraryMenu { None, Library, Comic, SearchComic, EmptyArea };

// `itemKind`: the clicked item's kind (TreeItemKind as an int, any value), or none when the click
// hit no item. Libraries and folders get the library menu; comics the comic menu, or the search
// menu while the flat search list is shown; any other kind no menu.
LibraryMenu ChooseLibraryMenu(std::optional<int> itemKind, bool searchActive);
