#pragma once

// The bookmarks panel of the sub window's bottom dock: one table row per bookmark of the
// program's store (Configuration::GetBookmarks), in six columns (the hidden identifier, comic,
// page, date marked, description, notes). Adding, moving and removing bookmarks change the store
// at once; descriptions and notes typed into the table live in the table until Save writes them
// to the store and the bookmark file. The dirty flag says that table or store hold changes that
// are not in the file; Save and Revert are enabled exactly while it is set. Also imports and
// exports bookmark files, opens a bookmark's comic (finding a moved comic in the libraries or
// asking for its new place) and shows its comic information.
//
// The store is asked for anew on every use (Revert replaces it). The table's rows answer from the
// store's bookmarks (BookmarkTableModel): filling it costs a copy of the store's index and one sort
// of all rows, whose texts are made only for the sort column and the rows in sight; an edit costs
// the rows in sight. GUI thread only.

#include <memory>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include <QFrame>
#include <QPoint>
#include <QString>

#include "panels/bookmarks/BookmarkTableModel.h"

class BoundedTextDelegate;
class QMenu;
class VisibleRowSizer;

namespace Ui {
class BookmarkViewContent;
}

class BookmarkViewContent : public QFrame {
  Q_OBJECT

public:
  explicit BookmarkViewContent(QWidget* parent = nullptr);
  ~BookmarkViewContent() override;

  // Commits an open cell editor; then, while there are unsaved changes, asks whether to save them
  // and saves on Yes; a failed save asks again. Returns when the changes are saved or the user
  // declined.
  void PromptSaveChanges();

Q_SIGNALS:
  // Asks for the comic and page (from 1) being read; the receiver fills both arguments over a
  // direct connection, or leaves them when no comic is shown.
  void ActiveComicRequested(QString& comic, int& page);

protected:
  // Restores the stored column layout (the identifier column stays hidden).
  void showEvent(QShowEvent* event) override;
  // Stores the column layout.
  void hideEvent(QHideEvent* event) override;

protected Q_SLOTS:
  void AddBookmarkClicked();
  void RemoveSelectedBookmarks();
  void SaveClicked();
  void OpenClicked();
  void RevertClicked();
  void ImportClicked();
  void ExportClicked();
  // Moves the bookmark of the selected row to the comic and page being read.
  void UpdateClicked();
  void MarkDirty(bool dirty = true);
  void TableContextMenuRequested(QPoint point);
  void TableSelectionChanged();
  void TableHeaderGeoChanged();

private:
  static Quorvanta::BookmarkCollection& Store();

  void ConnectSignals();
  // Writes an open cell editor's text into its cell (marking the table dirty when it changed
  // something) and closes the editor, so that commands reading the table see what was typed.
  void CommitOpenEditor();
  // Asks the window for the comic being read; false, after the "No comic" warning, when there
  // is none or its page is not a bookmark page.
  bool RequestActiveComic(QString& comic, int& page);

  // The rows whose Comic cell is selected, ascending.
  std::vector<int> SelectedRows() const;
  int FirstSelectedRow() const;
  boost::uuids::uuid RowBookmarkId(int row) const;
  void SelectBookmarkRow(const boost::uuids::uuid& identifier);
  // Appends a row for the bookmark, which the store holds, and sorts; `texts` replace its
  // description and notes when they name it.
  void AddRow(const Quorvanta::Bookmark& bookmark, const BookmarkTableModel::RowTexts& texts = {});

  // Rebuilds every row from the store, sorted once, and clears the dirty flag; `texts` replace
  // the description and notes of the bookmarks they name.
  void ReloadTable(const BookmarkTableModel::RowTexts& texts = {});

  QString ResolveComicPath(int row);
  void OpenRow(int row);
  void ShowRowInformation(int row);

  std::unique_ptr<Ui::BookmarkViewContent> ui;
  BookmarkTableModel* model = nullptr;
  bool dirty = false;
  QMenu* contextMenu = nullptr;
  VisibleRowSizer* rowSizer = nullptr;
  BoundedTextDelegate* delegate = nullptr;
};
