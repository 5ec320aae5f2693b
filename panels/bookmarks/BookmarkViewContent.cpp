/*
 * Runs the bookmarks panel: a table view over BookmarkTableModel, with tool buttons and a context
 * menu whose commands change the bookmark collection held by Configuration and then bring the
 * model into line. Adding, updating, removing and importing change that collection at once.
 * Description and notes typed into the table stay in the model until Save copies them into the
 * collection and writes the file. `dirty` records whether Save or Revert has anything to do and
 * enables those two buttons. Update, Save, Revert, Export, Import and the save prompt first commit
 * any open cell editor. Opening a row resolves its comic path through the libraries or the user,
 * and may move the bookmark to that path.
 */
#include "panels/bookmarks/BookmarkViewContent.h"

#include <algorithm>
#include <exception>
#include <set>

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>

#include "app/common/GuiUtilities.h"
#include "app/common/RunMessageBox.h"
#include "app/common/RunToolkitDialog.h"
#include "app/common/UserSettings.h"
#include "app/launch/ComicLaunchEvent.h"
#include "app/launch/ComicLookups.h"
#include "app/settings/Configuration.h"
#include "app/settings/PerUserKeys.h"
#include "app/settings/StoredLayout.h"
#include "core/Bookmark.h"
#include "core/BookmarkCollection.h"
#include "panels/bookmarks/BoundedTextDelegate.h"
#include "panels/bookmarks/RightPressFilter.h"
#include "panels/bookmarks/VisibleRowSizer.h"
#include "panels/info/ComicInfoViewer.h"

#include "ui_BookmarkViewContent.h"

namespace {

using Model = BookmarkTableModel;

} // namespace

BookmarkViewContent::BookmarkViewContent(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::BookmarkViewContent>()) {
  ui->setupUi(this);
  setFrameShape(QFrame::StyledPanel);
  QTableView* table = ui->tableWidgetMarks;
  // The model is parented to the panel and is deleted with it.
  model = new BookmarkTableModel(this);
  table->setModel(model);
  const std::pair<int, int> widths[] = {{Model::ComicColumn, 350},
                                        {Model::PageColumn, 100},
                                        {Model::MarkedColumn, 150},
                                        {Model::DescriptionColumn, 250},
                                        {Model::NotesColumn, 350}};
  for (const auto& [column, width] : widths)
    table->setColumnWidth(column, width);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table->hideColumn(Model::IdColumn);
  // Comic ascending is set as the starting sort, before ReloadTable fills any rows.
  table->sortByColumn(Model::ComicColumn, Qt::AscendingOrder);
  delegate = new BoundedTextDelegate(table);
  table->setItemDelegate(delegate);
  rowSizer = new VisibleRowSizer(table);
  // The filter is parented to the table, which owns it; no pointer to it is kept.
  new RightPressFilter(table);
  ConnectSignals();
  contextMenu = new QMenu(this);
  contextMenu->addAction(ui->action_Open);
  contextMenu->addAction(ui->action_ComicInformation);
  contextMenu->addSeparator();
  contextMenu->addAction(ui->action_RemoveSelected);
  // The table is loaded last, after the signals are connected; its MarkDirty(false) starts Save
  // and Revert disabled.
  ReloadTable();
}

BookmarkViewContent::~BookmarkViewContent() {
  // An editor still open commits when the table goes; nothing of this panel may answer then.
  disconnect(ui->tableWidgetMarks, nullptr, this, nullptr);
  disconnect(model, nullptr, this, nullptr);
}

void BookmarkViewContent::CommitOpenEditor() {
  delegate->CommitAndClose();
}

void BookmarkViewContent::ConnectSignals() {
  const std::pair<QToolButton*, void (BookmarkViewContent::*)()> buttons[] = {
      {ui->toolButtonAdd, &BookmarkViewContent::AddBookmarkClicked},
      {ui->toolButtonRemove, &BookmarkViewContent::RemoveSelectedBookmarks},
      {ui->toolButtonExport, &BookmarkViewContent::ExportClicked},
      {ui->toolButtonImport, &BookmarkViewContent::ImportClicked},
      {ui->toolButtonRevert, &BookmarkViewContent::RevertClicked},
      {ui->toolButtonOpen, &BookmarkViewContent::OpenClicked},
      {ui->toolButtonSave, &BookmarkViewContent::SaveClicked},
      {ui->toolButtonUpdate, &BookmarkViewContent::UpdateClicked},
  };
  for (const auto& [button, slot] : buttons)
    connect(button, &QToolButton::clicked, this, slot);
  QTableView* table = ui->tableWidgetMarks;
  // Every cell change marks dirty (the indexes are not a flag).
  connect(model, &QAbstractItemModel::dataChanged, this, [this] { MarkDirty(true); });
  connect(table, &QTableView::customContextMenuRequested, this,
          &BookmarkViewContent::TableContextMenuRequested);
  connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &BookmarkViewContent::TableSelectionChanged);
  connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
          &BookmarkViewContent::TableHeaderGeoChanged);
}

// Each call reads Configuration's collection. The model holds its own copy, taken at the last
// Reset or AddRow.
Quorvanta::BookmarkCollection& BookmarkViewContent::Store() {
  return Configuration::Instance().GetBookmarks();
}

// ---- Table ----------------------------------------------------------------------------------

std::vector<int> BookmarkViewContent::SelectedRows() const {
  // A row counts only if a selection range covers the comic column. The byte vector merges rows
  // that several ranges cover: ranges 2..3 and 3..4 give [2,3,4], ascending as RemoveRows needs.
  std::vector<char> selected(static_cast<size_t>(model->rowCount()), 0);
  for (const QItemSelectionRange& range : ui->tableWidgetMarks->selectionModel()->selection())
    if (range.left() <= Model::ComicColumn && Model::ComicColumn <= range.right())
      std::fill(selected.begin() + range.top(), selected.begin() + range.bottom() + 1, 1);
  std::vector<int> rows;
  for (size_t row = 0; row < selected.size(); ++row)
    if (selected[row])
      rows.push_back(static_cast<int>(row));
  return rows;
}

int BookmarkViewContent::FirstSelectedRow() const {
  const std::vector<int> rows = SelectedRows();
  // Returns -1 when nothing is selected; otherwise the lowest selected row.
  return rows.empty() ? -1 : rows.front();
}

boost::uuids::uuid BookmarkViewContent::RowBookmarkId(int row) const {
  return model->BookmarkAt(row).GetIdentifier();
}

void BookmarkViewContent::SelectBookmarkRow(const boost::uuids::uuid& identifier) {
  // Does nothing when the identifier has no row.
  if (const int row = model->RowOf(identifier); row >= 0)
    ui->tableWidgetMarks->setCurrentIndex(model->index(row, Model::ComicColumn));
}

void BookmarkViewContent::AddRow(const Quorvanta::Bookmark& bookmark,
                                 const Model::RowTexts& texts) {
  model->AddRow(Store(), bookmark.GetIdentifier(), texts);
}

void BookmarkViewContent::ReloadTable(const Model::RowTexts& texts) {
  model->Reset(Store(), texts);
  // A reset drops the selection without signalling it.
  TableSelectionChanged();
  MarkDirty(false);
}

void BookmarkViewContent::MarkDirty(bool value) {
  // A repeated true skips the button updates; false always applies them.
  if (value && dirty)
    return;
  dirty = value;
  ui->toolButtonSave->setEnabled(dirty);
  ui->toolButtonRevert->setEnabled(dirty);
}

void BookmarkViewContent::TableSelectionChanged() {
  // Open and Update are enabled only while exactly one row is selected.
  const bool one = SelectedRows().size() == 1;
  ui->toolButtonOpen->setEnabled(one);
  ui->toolButtonUpdate->setEnabled(one);
}

void BookmarkViewContent::TableHeaderGeoChanged() {
  rowSizer->Schedule();
}

void BookmarkViewContent::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  QTableView* table = ui->tableWidgetMarks;
  QHeaderView* header = table->horizontalHeader();
  // A restored header state can carry its own hidden sections and sort indicator. When a restore
  // happens, the ID column is hidden again and the model is sorted by the restored indicator.
  if (StoredLayout::Restore(PerUserKeys::BookmarkTableHeader, [header](const QByteArray& bytes) {
        return header->restoreState(bytes);
      })) {
    table->hideColumn(Model::IdColumn);
    table->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
  }
  rowSizer->Schedule();
}

void BookmarkViewContent::hideEvent(QHideEvent* event) {
  UserSettings settings;
  // The header layout is saved every time the panel hides, before the base class handles the
  // event.
  StoredLayout::Save(settings, PerUserKeys::BookmarkTableHeader,
                     ui->tableWidgetMarks->horizontalHeader()->saveState());
  QFrame::hideEvent(event);
}

// ---- Editing commands -----------------------------------------------------------------------

bool BookmarkViewContent::RequestActiveComic(QString& comic, int& page) {
  // Listeners fill `comic` and `page` through the references. An empty comic or a page below 1
  // counts as no open comic, shows a warning and returns false.
  comic.clear();
  page = -1;
  Q_EMIT ActiveComicRequested(comic, page);
  if (!comic.isEmpty() && page >= 1)
    return true;
  Tell(this, QMessageBox::Warning, tr("No comic"),
       tr("No comic is selected. Open a comic to the page you would like bookmarked."));
  return false;
}

void BookmarkViewContent::AddBookmarkClicked() {
  QString comic;
  int page = -1;
  if (!RequestActiveComic(comic, page))
    return;
  // The description and notes are null. The identifier is whatever the constructor gives, read
  // back from the bookmark afterwards.
  const Quorvanta::Bookmark bookmark(comic.toUtf8().constData(), page, nullptr, nullptr);
  // The store gets the bookmark before AddRow, which looks it up by identifier in a copy of the
  // store.
  Store().Set(bookmark);
  AddRow(bookmark);
  MarkDirty();
  SelectBookmarkRow(bookmark.GetIdentifier());
}

void BookmarkViewContent::UpdateClicked() {
  CommitOpenEditor();
  QString comic;
  int page = -1;
  if (!RequestActiveComic(comic, page))
    return;
  // If several rows are selected, the lowest one is updated.
  const int row = FirstSelectedRow();
  if (row < 0)
    return;
  const boost::uuids::uuid identifier = RowBookmarkId(row);
  const Quorvanta::Bookmark* stored = Store().Find(identifier);
  if (!stored)
    return;
  // The store keeps its own texts; the row keeps what was typed into it.
  const Model::RowTexts typed = {
      {identifier,
       {model->Text(row, Model::DescriptionColumn), model->Text(row, Model::NotesColumn)}}};
  // The bookmark keeps its identifier and takes the new comic, the new page and the current time
  // as its creation time.
  const Quorvanta::Bookmark moved(identifier, comic.toUtf8().constData(), page,
                                  QDateTime::currentSecsSinceEpoch(), stored->GetDescription(),
                                  stored->GetNotes());
  // The old row goes before the store replaces the bookmark, because AddRow needs every remaining
  // row to point at a bookmark the store still holds.
  model->RemoveRows({row});
  Store().Set(moved);
  AddRow(moved, typed);
  SelectBookmarkRow(identifier);
  MarkDirty();
}

void BookmarkViewContent::RemoveSelectedBookmarks() {
  const std::vector<int> rows = SelectedRows();
  // Each selected row adds one identifier; the set merges any repeats, and the confirmation counts
  // its size.
  std::set<boost::uuids::uuid> identifiers;
  for (int row : rows)
    identifiers.insert(RowBookmarkId(row));
  if (identifiers.empty()) {
    Tell(this, QMessageBox::Information, tr("None selected"),
         tr("Select bookmark row(s) to remove."));
    return;
  }
  if (!Ask(this, QMessageBox::Question, tr("Confirm removal"),
           tr("Are you sure you want to remove %1 bookmark(s)?").arg(identifiers.size())))
    return;
  // SelectedRows returns the rows in ascending order, as RemoveRows requires. The rows are removed
  // before the store entries.
  model->RemoveRows(rows);
  for (const boost::uuids::uuid& identifier : identifiers)
    Store().Remove(identifier);
  MarkDirty();
}

void BookmarkViewContent::TableContextMenuRequested(QPoint point) {
  QTableView* table = ui->tableWidgetMarks;
  // rowAt gives -1 below the last row, and then no menu is shown.
  const int row = table->rowAt(point.y());
  if (row < 0)
    return;
  // The clicked row is added to the selection without clearing it, so "remove selected" also
  // removes the rows selected before.
  table->selectionModel()->select(model->index(row, Model::ComicColumn),
                                  QItemSelectionModel::Select);
  const QAction* chosen = contextMenu->exec(table->viewport()->mapToGlobal(point));
  // exec returns null when the menu is dismissed, which matches none of the actions.
  if (chosen == ui->action_Open)
    OpenRow(row);
  else if (chosen == ui->action_ComicInformation)
    ShowRowInformation(row);
  else if (chosen == ui->action_RemoveSelected)
    RemoveSelectedBookmarks();
}

// ---- Files ----------------------------------------------------------------------------------

void BookmarkViewContent::SaveClicked() {
  CommitOpenEditor();
  try {
    Quorvanta::BookmarkCollection& store = Store();
    // Typed or cached texts are copied into the store before it is written. dirty is cleared only
    // after SaveBookmarks succeeds, so a failure keeps Save enabled and keeps the prompt asking.
    for (const auto& [identifier, texts] : model->HeldTexts())
      store.SetDescriptionAndNotes(identifier, texts.first.toUtf8().constData(),
                                   texts.second.toUtf8().constData());
    Configuration::Instance().SaveBookmarks();
    MarkDirty(false);
  } catch (const std::exception&) {
    Tell(this, QMessageBox::Critical, tr("Failed"),
         tr("Failed to save the bookmark file. Check permissions."));
  }
}

void BookmarkViewContent::RevertClicked() {
  CommitOpenEditor();
  if (!Ask(this, QMessageBox::Question, tr("Confirm"),
           tr("Are you sure you want to revert? You will lose any pending changes.")))
    return;
  // ReloadTable is given no texts, so anything typed since the last save is dropped along with the
  // store's changes.
  Configuration::Instance().ReloadBookmarks();
  ReloadTable();
}

void BookmarkViewContent::ExportClicked() {
  CommitOpenEditor();
  const QString path = ChooseFileName(this, FileDialogKind::Save, tr("Save bookmarks"), QString(),
                                      tr("Bookmarks (*.xml)"));
  if (path.isEmpty())
    return;
  try {
    // The store is written as it stands; typed texts not yet saved are not part of it.
    Store().Save(path.toUtf8().constData());
  } catch (const std::exception&) {
    Tell(this, QMessageBox::Critical, tr("Failure"),
         tr("Failed to save the bookmark file. Check permissions."));
    return;
  }
  Tell(this, QMessageBox::Information, tr("Success"), tr("Successfully wrote bookmark file."));
}

void BookmarkViewContent::ImportClicked() {
  CommitOpenEditor();
  const QString path = ChooseFileName(this, FileDialogKind::Open, tr("Append bookmarks"), QString(),
                                      tr("Bookmarks (*.xml)"));
  if (path.isEmpty())
    return;
  // The answer is asked for before the file is read, and is used only if the read succeeds.
  const bool overwrite = Ask(this, QMessageBox::Question, tr("Overwrite"),
                             tr("Do you want to overwrite any pre-existing bookmarks?"));
  Quorvanta::BookmarkCollection imported;
  try {
    imported.Load(path.toUtf8().constData()); // refuses a pipe or device without reading it
  } catch (const std::exception&) {
    Tell(this, QMessageBox::Critical, tr("Failed"), tr("Failed to read the bookmark file."));
    return;
  }
  // Typed texts survive the reload, except those of overwritten bookmarks, whose imported
  // description and notes replace them. Skipped bookmarks keep what was typed.
  Model::RowTexts typed = model->HeldTexts();
  Quorvanta::BookmarkCollection& store = Store();
  int added = 0, overwritten = 0, skipped = 0;
  for (const Quorvanta::Bookmark* bookmark : imported.GetAll()) {
    const boost::uuids::uuid identifier = bookmark->GetIdentifier();
    if (!store.Find(identifier)) {
      ++added;
    } else if (overwrite) {
      ++overwritten;
      typed.erase(identifier);
    } else {
      ++skipped;
      continue;
    }
    store.Set(*bookmark);
  }
  // ReloadTable clears dirty, so MarkDirty sets it again because the store has changed.
  ReloadTable(typed);
  MarkDirty();
  Tell(this, QMessageBox::Information, tr("Success"),
       tr("Successfully added %1, overwrote %2, and skipped %3 bookmarks.")
           .arg(added)
           .arg(overwritten)
           .arg(skipped));
}

// ---- Opening --------------------------------------------------------------------------------

QString BookmarkViewContent::ResolveComicPath(int row) {
  // Returns an empty string when the bookmark is gone from the store, or when the user declines or
  // cancels the file dialog.
  const Quorvanta::Bookmark* bookmark = Store().Find(RowBookmarkId(row));
  if (!bookmark)
    return QString();
  const QString path = FromStdString(bookmark->GetPath());
  QString replacement = FindComicInLibraries(path);
  // When the lookup returns the stored path unchanged, that path is used as it is. A different,
  // non-empty result is taken as the new path without asking.
  if (replacement == path)
    return path;
  if (replacement.isEmpty()) {
    if (!Ask(this, QMessageBox::Warning, tr("File not found"),
             tr("The comic does not exist and could not be matched in the libraries. Would you "
                "like to select a new path for this comic?")))
      return QString();
    replacement = ChooseFileName(this, FileDialogKind::Open, tr("Bookmark comic"), QString(),
                                 tr("Comic Files (*.zip *.cbz *.rar *.cbr *.jpg *.png)"));
    if (replacement.isEmpty())
      return QString();
  }
  // Any new path is written to the store and the row. If the comic's name changes, the row may
  // move to a new sorted place.
  model->SetComicPath(Store(), row, replacement.toUtf8().constData());
  return replacement;
}

void BookmarkViewContent::OpenRow(int row) {
  // Read before the path is resolved: a new comic name may move the row.
  const int page = model->BookmarkAt(row).GetPage();
  const QString path = ResolveComicPath(row);
  if (!path.isEmpty())
    LaunchComic(path, page - 1);
}

void BookmarkViewContent::OpenClicked() {
  const int row = FirstSelectedRow();
  if (row >= 0)
    OpenRow(row);
}

void BookmarkViewContent::ShowRowInformation(int row) {
  // This may also change the bookmark's path, as Open does.
  const QString path = ResolveComicPath(row);
  if (!path.isEmpty())
    ShowComicInformation(path);
}

void BookmarkViewContent::PromptSaveChanges() {
  CommitOpenEditor();
  // The prompt repeats while changes stay unsaved and the user keeps agreeing. It ends after a
  // successful save or a refusal.
  while (dirty && Ask(this, QMessageBox::Question, tr("Changes pending"),
                      tr("There are unsaved bookmark changes. Save the changes?")))
    SaveClicked();
}
