#pragma once

// The libraries panel of the main window's left dock. It shows the configured libraries as three
// alternative trees (Smart Sort: library, series, comic; Files: library, folders, comic; Recent:
// library, comics newest first), a flat list of all comics filtered by the search text, a cover
// preview of the selected comic, and the library commands (add, remove, refresh, export, open,
// copy name, comic information).
//
// Every load rescans the library's folder, synchronously for the caller; a tree rebuild costs a
// scan of every library plus three small items per comic (LibraryComicItem, which shares the
// library's item instead of copying its texts), the three trees filled side by side. The flat
// search list is built once while empty and then only filtered. Library items carry their library's
// name as the stored bytes (column 1 under Qt::UserRole), so names that are not UTF-8 still reach
// the right library. GUI thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include <QByteArray>
#include <QFrame>
#include <QIcon>
#include <QMessageBox>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include "panels/libraries/LibraryComicItem.h"

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class LibraryViewClass;
}

namespace Quorvanta {
class ComicLibrary;
class ComicLibraryFolder;
class ComicLibraryItem;
} // namespace Quorvanta

class LibraryViewContent : public QFrame {
  Q_OBJECT

public:
  explicit LibraryViewContent(QWidget* parent = nullptr);
  ~LibraryViewContent() override;

  // Gives the search box the keyboard focus, activating the window it stands in (a floating dock).
  void FocusSearch();
  // The pause after the last change of the search text before the search runs: 1000 ms unless
  // set otherwise (the tests shorten it).
  void SetSearchDelay(int milliseconds);

  // The comic after `path` in its series group of the Smart Sort tree, else in its folder of the
  // Files tree. `found` (may be null) tells whether a comic of that name is in a library: false
  // with an empty result when none is; true with an empty result when there is no next comic.
  QString NextComicPath(QString path, bool* found);

  // Rescans every library and refills the three view trees; empties the flat search list and
  // emits NumberOfComicsChanged. A library that fails to load is offered for removal.
  void RebuildTrees();

Q_SIGNALS:
  // The total number of comics of all libraries.
  void NumberOfComicsChanged(long count);

protected:
  // Stores the splitter and the view type.
  void hideEvent(QHideEvent* event) override;

private Q_SLOTS:
  void CopyNameToClipboard();
  void Refresh();
  void AddLibrary();
  void RemoveLibrary();
  void Open();
  void ComicSelectionChanged();
  void ComicActivated(QTreeWidgetItem* item, int column);
  void SearchTextChanged(QString text);
  void ClearSearchTriggered();
  void TreeContextMenuRequested(QPoint pos);
  void Export();
  void SearchReady();
  void on_cboViewType_currentIndexChanged(int index);
  void ViewComicInformation();

private:
  // The tree commands work on: the search list while a search is shown, else the view type's
  // tree; null when the view type has no current entry.
  QTreeWidget* CurrentTree() const;
  // Adds the library `name` (stored bytes) to the three view trees, or offers its removal when it
  // cannot be loaded; a library that fails adds nothing to any tree.
  void LoadLibrary(const std::string& name);
  void OfferRemoval(const std::string& name);
  // The first top-level item of the library with the stored name `name`, or null.
  static QTreeWidgetItem* FindTopLevelItem(QTreeWidget* tree, const QByteArray& name);

  QTreeWidgetItem* CreateLibraryItem(const std::string& name) const;
  QTreeWidgetItem* CreateFolderItem(QTreeWidgetItem* parent, const std::string& name,
                                    const std::string& path) const;
  // Null for a format other than zip, rar or image; without a parent the item is returned free.
  QTreeWidgetItem* CreateComicItem(QTreeWidgetItem* parent,
                                   const boost::shared_ptr<Quorvanta::ComicLibraryItem>& comic,
                                   LibraryComicItem::Text text) const;

  // Fills under `parent` the folders of `folder` that hold a comic somewhere below, then its
  // comics by file name.
  void FillFolderItems(QTreeWidgetItem* parent, const Quorvanta::ComicLibraryFolder& folder) const;
  // The filled, not yet inserted, top items of the library in each view tree.
  std::unique_ptr<QTreeWidgetItem> FillFilesTree(const Quorvanta::ComicLibrary& library,
                                                 const std::string& name) const;
  std::unique_ptr<QTreeWidgetItem> FillSmartSortTree(const Quorvanta::ComicLibrary& library,
                                                     const std::string& name) const;
  std::unique_ptr<QTreeWidgetItem> FillRecentTree(const Quorvanta::ComicLibrary& library,
                                                  const std::string& name) const;

  // Runs the first two on the fill threads (or here when none is free or a thread does not come)
  // and the third here; returns when all are done, then throwing the failure of one that failed.
  void RunSideBySide(const std::array<std::function<void()>, 3>& work);

  void BuildContextMenus();
  QMenu* MenuFor(QTreeWidgetItem* item) const;
  // Fills the flat search list with every comic of every library in SeriesName order.
  void BuildSearchList();
  // Empties the flat search list so that it is built anew; at once while a search is shown.
  void RenewSearchList();
  // Shows the view tree of the view type `index` and hides the other two.
  void ShowViewTree(int index);
  // Paints pending changes ("Processing.......") without taking user input.
  static void ProcessPendingEvents();
  void EmitComicCount();
  static QString FindNextInTree(QTreeWidget* tree, const QString& text, const QString& path,
                                bool* found);

  // A modal box parented on the panel, a tool window unless `flags` say otherwise; boxes that
  // quote outside names are plain text, so markup in a name is shown as written.
  QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton,
                                      Qt::TextFormat format = Qt::AutoText,
                                      Qt::WindowFlags flags = Qt::Tool);

  std::unique_ptr<Ui::LibraryViewClass> ui;
  QString noPreviewText;
  QMenu* libraryMenu = nullptr;
  QMenu* comicMenu = nullptr;
  QMenu* searchComicMenu = nullptr;
  QMenu* emptyAreaMenu = nullptr;
  QTimer searchTimer;
  bool searchActive = false;
  // Shared by all items: one icon object per kind rather than one per item.
  QIcon libraryIcon;
  QIcon folderIcon;
  QIcon comicIcons[3];
  int searchDelayMs;
  // Fill the Files and Recent trees and two thirds of the search list beside this thread: most
  // of a fill is memory for the items. The threads stay, so each fill reuses the memory the
  // items it replaces gave back.
  QThreadPool fillThreads;
};
