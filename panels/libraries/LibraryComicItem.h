#pragma once

#include <boost/shared_ptr.hpp>

#include <QIcon>
#include <QTreeWidgetItem>

namespace Quorvanta {
class ComicLibraryItem;
}

// A comic of the libraries panel's trees: a tree item of the default type that answers its text,
// icon and data from the library's item it shares, instead of holding copies of them. Column 0
// holds the text (the comic's file name or display name), the icon and the kind (Comic) under
// Qt::UserRole; column 1 the path and column 2 the item's format under Qt::UserRole. Every other
// role is the base's. The text and path are converted to the toolkit's strings on each call, so an
// item costs a tree node and a shared pointer; the icon must outlive the item.
class LibraryComicItem : public QTreeWidgetItem {
public:
  enum class Text { FileName, DisplayName };

  // Without a parent the item is free, for the caller to insert.
  LibraryComicItem(QTreeWidgetItem* parent,
                   boost::shared_ptr<const Quorvanta::ComicLibraryItem> comic, Text text,
                   const QIcon& icon);

  QVariant data(int column, int role) const override;

private:
  boost::shared_ptr<const Quorvanta::ComicLibraryItem> comic;
  const QIcon& icon;
  Text text;
};
