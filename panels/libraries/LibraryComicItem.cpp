/*
 * data() serves column 0's text and icon, plus three Qt::UserRole values, straight from the shared
 * comic. Every other column and role goes to the base item, which holds only what callers set on
 * it.
 */
#include "panels/libraries/LibraryComicItem.h"

#include <utility>

#include "app/common/GuiUtilities.h"
#include "core/ComicLibraryItem.h"
#include "panels/libraries/TreeItemKind.h"

LibraryComicItem::LibraryComicItem(QTreeWidgetItem* parent,
                                   boost::shared_ptr<const Quorvanta::ComicLibraryItem> comic,
                                   Text text, const QIcon& icon)
    : QTreeWidgetItem(parent, Type), comic(std::move(comic)), icon(icon), text(text) {}

QVariant LibraryComicItem::data(int column, int role) const {
  if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
    const Quorvanta::SeriesName& name = comic->GetName();
    return FromStdString(text == Text::FileName ? name.GetFileName() : name.GetDisplayName());
  }
  if (column == 0 && role == Qt::DecorationRole)
    return icon;
  if (role == Qt::UserRole) {
    switch (column) {
    case 0:
      return static_cast<int>(TreeItemKind::Comic);
    case 1:
      return FromStdString(comic->GetPath());
    case 2:
      // The comic's integer format code, the same index CreateComicItem used to pick the icon.
      return comic->GetFormat();
    default:
      break;
    }
  }
  return QTreeWidgetItem::data(column, role);
}
