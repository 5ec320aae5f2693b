#include "panels/bookmarks/BookmarkViewContent.h"

#include <algorithm>
#include <array>
#include <exception>
#include <set>

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTableWidgetItem>

#include "app/common/GuiUtilities.h"
#include "app/common/RunMessageBox.h"
#include "app/launch/ComicLaunchEvent.h"
#include "app/launch/ComicLookups.h"
#include "app/settings/Configuration.h"
#include "app/settings/PerUserKeys.h"
#include "core/Bookmark.h"
#include "core/BookmarkCollection.h"
#include "core/Identifiers.h"
#include "core/SeriesName.h"
#include "panels/bookmarks/BoundedTextDelegate.h"
#include "panels/bookmarks/VisibleRowSizer.h"
#include "panels/info/ComicInfoViewer.h"

#include "ui_BookmarkViewContent.h"

namespace {

enum Column { IdColumn, ComicColumn, PageColumn, MarkedColumn, DescriptionColumn, NotesColumn };
constexpr int ColumnCount = 6;

// One item per column with the column's flags, background and alignment; cells are clones.
std::array<QTableWidgetItem, ColumnCount> CellPrototypes() {
  std::array<QTableWidgetItem, ColumnCount> cells;
  const QBrush shade(QColor(0, 255, 0, 20));
  for (int column : {IdColumn, ComicColumn, PageColumn, MarkedColumn})
    cells[column].setFlags(cells[column].flags() & ~Qt::ItemIsEditable);
  for (int column : {ComicColumn, PageColumn, MarkedColumn})
    cells[column].setBackground(shade);
  for (int column : {PageColumn, MarkedColumn})
    cells[column].setTextAlignment(Qt::AlignCenter);
  return cells;
}

QTableWidgetItem* NewCell(int column, const QString& text) {
  static const std::array<QTableWidgetItem, ColumnCount> prototypes = CellPrototypes();
  QTableWidgetItem* cell = prototypes[column].clone();
  cell->setText(text);
  return cell;
}

// The local date of a time in seconds since 1970; empty when no date can show it.
QString MarkedDate(qint64 created) {
  return QDateTime::fromSecsSinceEpoch(created).toString(QStringLiteral("yyyy-MM-dd"));
}

QString ComicName(const char* path) {
  return FromStdString(Quorvanta::SeriesName(path).GetDisplayName());
}

QString IdText(const boost::uuids::uuid& identifier) {
  return FromStdString(Quorvanta::UuidToString(identifier));
}

// A modal box with plain text and its OK button.
void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  RunMessageBox(parent, icon, title, text, QMessageBox::Ok, Qt::PlainText);
}

// A modal Yes/No box with plain text; true when the user pressed Yes.
bool Ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  return RunMessageBox(parent, icon, title, text, QMessageBox::Yes | QMessageBox::No,
                       Qt::PlainText) == QMessageBox::Yes;
}

} // namespace

BookmarkViewContent::BookmarkViewContent(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::BookmarkViewContent>()) {
  ui->setupUi(this);
  setFrameShape(QFrame::StyledPanel);
  QTableWidget* table = ui->tableWidgetMarks;
  const std::pair<int, int> widths[] = {{ComicColumn, 350},
                                        {PageColumn, 100},
                                        {MarkedColumn, 150},
                                        {DescriptionColumn, 250},
                                        {NotesColumn, 350}};
  for (const auto& [column, width] : widths)
    table->setColumnWidth(column, width);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table->hideColumn(IdColumn);
  table->sortByColumn(ComicColumn, Qt::AscendingOrder);
  table->setItemDelegate(new BoundedTextDelegate(table));
  rowSizer = new VisibleRowSizer(table);
  ConnectSignals();
  contextMenu = new QMenu(this);
  contextMenu->addAction(ui->action_Open);
  contextMenu->addAction(ui->action_ComicInformation);
  contextMenu->addSeparator();
  contextMenu->addAction(ui->action_RemoveSelected);
  ReloadTable();
}

BookmarkViewContent::~BookmarkViewContent() = default;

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
  QTableWidget* table = ui->tableWidgetMarks;
  // Every cell change marks dirty (the row number is not a flag).
  connect(table, &QTableWidget::cellChanged, this, [this] { MarkDirty(true); });
  connect(table, &QTableWidget::customContextMenuRequested, this,
          &BookmarkViewContent::TableContextMenuRequested);
  connect(table, &QTableWidget::itemSelectionChanged, this,
          &BookmarkViewContent::TableSelectionChanged);
  connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
          &BookmarkViewContent::TableHeaderGeoChanged);
}

Quorvanta::BookmarkCollection& BookmarkViewContent::Store() {
  return Configuration::Instance().GetBookmarks();
}

// ---- Table ----------------------------------------------------------------------------------

std::vector<int> BookmarkViewContent::SelectedRows() const {
  const QTableWidget* table = ui->tableWidgetMarks;
  std::vector<char> selected(static_cast<size_t>(table->rowCount()), 0);
  for (const QItemSelectionRange& range : table->selectionModel()->selection())
    if (range.left() <= ComicColumn && ComicColumn <= range.right())
      std::fill(selected.begin() + range.top(), selected.begin() + range.bottom() + 1, 1);
  std::vector<int> rows;
  for (size_t row = 0; row < selected.size(); ++row)
    if (selected[row])
      rows.push_back(static_cast<int>(row));
  return rows;
}

int BookmarkViewContent::FirstSelectedRow() const {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

std::optional<boost::uuids::uuid> BookmarkViewContent::RowBookmarkId(int row) const {
  const QTableWidgetItem* cell = ui->tableWidgetMarks->item(row, IdColumn);
  if (!cell)
    return std::nullopt;
  try {
    return Quorvanta::ParseUuid(cell->text().toUtf8().constData());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void BookmarkViewContent::SelectBookmarkRow(const boost::uuids::uuid& identifier) {
  QTableWidget* table = ui->tableWidgetMarks;
  const QString wanted = IdText(identifier);
  for (int row = 0; row < table->rowCount(); ++row) {
    if (const QTableWidgetItem* cell = table->item(row, IdColumn); cell && cell->text() == wanted) {
      table->setCurrentCell(row, ComicColumn);
      return;
    }
  }
}

BookmarkViewContent::RowTexts BookmarkViewContent::TextsOfRows() const {
  const QTableWidget* table = ui->tableWidgetMarks;
  RowTexts texts;
  for (int row = 0; row < table->rowCount(); ++row)
    if (const auto identifier = RowBookmarkId(row))
      texts[*identifier] = {table->item(row, DescriptionColumn)->text(),
                            table->item(row, NotesColumn)->text()};
  return texts;
}

void BookmarkViewContent::AddRow(const Quorvanta::Bookmark& bookmark, const RowTexts& texts) {
  QTableWidget* table = ui->tableWidgetMarks;
  table->setSortingEnabled(false);
  const int row = table->rowCount();
  table->insertRow(row);
  FillRow(row, bookmark, texts);
  table->setSortingEnabled(true);
}

void BookmarkViewContent::FillRow(int row, const Quorvanta::Bookmark& bookmark,
                                  const RowTexts& texts) {
  QString description = FromStdString(bookmark.GetDescription());
  QString notes = FromStdString(bookmark.GetNotes());
  if (const auto typed = texts.find(bookmark.GetIdentifier()); typed != texts.end())
    std::tie(description, notes) = typed->second;
  const QString cells[ColumnCount] = {IdText(bookmark.GetIdentifier()),
                                      FromStdString(bookmark.GetSeriesName().GetDisplayName()),
                                      QString::number(bookmark.GetPage()),
                                      MarkedDate(bookmark.GetCreated()),
                                      description,
                                      notes};
  for (int column = 0; column < ColumnCount; ++column)
    ui->tableWidgetMarks->setItem(row, column, NewCell(column, cells[column]));
}

void BookmarkViewContent::ReloadTable(const RowTexts& texts) {
  QTableWidget* table = ui->tableWidgetMarks;
  const std::vector<Quorvanta::Bookmark*> bookmarks = Store().GetAll();
  table->setSortingEnabled(false);
  table->setRowCount(0);
  table->setRowCount(static_cast<int>(bookmarks.size()));
  for (size_t row = 0; row < bookmarks.size(); ++row)
    FillRow(static_cast<int>(row), *bookmarks[row], texts);
  table->setSortingEnabled(true);
  MarkDirty(false);
}

void BookmarkViewContent::RemoveRows(const std::vector<int>& rows) {
  QAbstractItemModel* model = ui->tableWidgetMarks->model();
  for (auto last = rows.rbegin(); last != rows.rend();) {
    auto first = last;
    while (std::next(first) != rows.rend() && *std::next(first) == *first - 1)
      ++first;
    model->removeRows(*first, *last - *first + 1);
    last = std::next(first);
  }
}

void BookmarkViewContent::MarkDirty(bool value) {
  if (value && dirty)
    return;
  dirty = value;
  ui->toolButtonSave->setEnabled(dirty);
  ui->toolButtonRevert->setEnabled(dirty);
}

void BookmarkViewContent::TableSelectionChanged() {
  const bool one = SelectedRows().size() == 1;
  ui->toolButtonOpen->setEnabled(one);
  ui->toolButtonUpdate->setEnabled(one);
}

void BookmarkViewContent::TableHeaderGeoChanged() {
  rowSizer->Schedule();
}

void BookmarkViewContent::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  QTableWidget* table = ui->tableWidgetMarks;
  QHeaderView* header = table->horizontalHeader();
  const QByteArray state = PerUserKeys::BookmarkTableHeader.Read(QSettings());
  if (!state.isEmpty() && header->restoreState(state)) {
    table->hideColumn(IdColumn);
    table->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
  }
  rowSizer->Schedule();
}

void BookmarkViewContent::hideEvent(QHideEvent* event) {
  PerUserKeys::BookmarkTableHeader.Write(QSettings(),
                                         ui->tableWidgetMarks->horizontalHeader()->saveState());
  QFrame::hideEvent(event);
}

// ---- Editing commands -----------------------------------------------------------------------

bool BookmarkViewContent::RequestActiveComic(QString& comic, int& page) {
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
  const Quorvanta::Bookmark bookmark(comic.toUtf8().constData(), page, nullptr, nullptr);
  Store().Set(bookmark);
  AddRow(bookmark);
  MarkDirty();
  SelectBookmarkRow(bookmark.GetIdentifier());
}

void BookmarkViewContent::UpdateClicked() {
  QString comic;
  int page = -1;
  if (!RequestActiveComic(comic, page))
    return;
  const int row = FirstSelectedRow();
  const std::optional<boost::uuids::uuid> identifier = row < 0 ? std::nullopt : RowBookmarkId(row);
  const Quorvanta::Bookmark* stored = identifier ? Store().Find(*identifier) : nullptr;
  if (!stored)
    return;
  // The store keeps its own texts; the row keeps what was typed into it.
  const RowTexts typed = {{*identifier,
                           {ui->tableWidgetMarks->item(row, DescriptionColumn)->text(),
                            ui->tableWidgetMarks->item(row, NotesColumn)->text()}}};
  const Quorvanta::Bookmark moved(*identifier, comic.toUtf8().constData(), page,
                                  QDateTime::currentSecsSinceEpoch(), stored->GetDescription(),
                                  stored->GetNotes());
  ui->tableWidgetMarks->removeRow(row);
  Store().Set(moved);
  AddRow(moved, typed);
  SelectBookmarkRow(*identifier);
  MarkDirty();
}

void BookmarkViewContent::RemoveSelectedBookmarks() {
  std::set<boost::uuids::uuid> identifiers;
  for (int row : SelectedRows())
    if (const auto identifier = RowBookmarkId(row))
      identifiers.insert(*identifier);
  if (identifiers.empty()) {
    Tell(this, QMessageBox::Information, tr("None selected"),
         tr("Select bookmark row(s) to remove."));
    return;
  }
  if (!Ask(this, QMessageBox::Question, tr("Confirm removal"),
           tr("Are you sure you want to remove %1 bookmark(s)?").arg(identifiers.size())))
    return;
  QTableWidget* table = ui->tableWidgetMarks;
  table->setSortingEnabled(false);
  std::vector<int> rows;
  for (int row = 0; row < table->rowCount() && !identifiers.empty(); ++row) {
    const auto identifier = RowBookmarkId(row);
    if (identifier && identifiers.erase(*identifier)) {
      rows.push_back(row);
      Store().Remove(*identifier);
    }
  }
  RemoveRows(rows);
  MarkDirty();
  table->setSortingEnabled(true);
}

void BookmarkViewContent::TableContextMenuRequested(QPoint point) {
  QTableWidget* table = ui->tableWidgetMarks;
  const int row = table->rowAt(point.y());
  if (row < 0)
    return;
  table->selectionModel()->select(table->model()->index(row, ComicColumn),
                                  QItemSelectionModel::Select);
  const QAction* chosen = contextMenu->exec(table->viewport()->mapToGlobal(point));
  if (chosen == ui->action_Open)
    OpenRow(row);
  else if (chosen == ui->action_ComicInformation)
    ShowRowInformation(row);
  else if (chosen == ui->action_RemoveSelected)
    RemoveSelectedBookmarks();
}

// ---- Files ----------------------------------------------------------------------------------

void BookmarkViewContent::SaveClicked() {
  try {
    Quorvanta::BookmarkCollection& store = Store();
    const QTableWidget* table = ui->tableWidgetMarks;
    for (int row = 0; row < table->rowCount(); ++row)
      if (const auto identifier = RowBookmarkId(row))
        store.SetDescriptionAndNotes(
            *identifier, table->item(row, DescriptionColumn)->text().toUtf8().constData(),
            table->item(row, NotesColumn)->text().toUtf8().constData());
    Configuration::Instance().SaveBookmarks();
    MarkDirty(false);
  } catch (const std::exception&) {
    Tell(this, QMessageBox::Critical, tr("Failed"),
         tr("Failed to save the bookmark file. Check permissions."));
  }
}

void BookmarkViewContent::RevertClicked() {
  if (!Ask(this, QMessageBox::Question, tr("Confirm"),
           tr("Are you sure you want to revert? You will lose any pending changes.")))
    return;
  Configuration::Instance().ReloadBookmarks();
  ReloadTable();
}

void BookmarkViewContent::ExportClicked() {
  const QString path =
      QFileDialog::getSaveFileName(this, tr("Save bookmarks"), QString(), tr("Bookmarks (*.xml)"));
  if (path.isEmpty())
    return;
  try {
    Store().Save(path.toUtf8().constData());
  } catch (const std::exception&) {
    Tell(this, QMessageBox::Critical, tr("Failure"),
         tr("Failed to save the bookmark file. Check permissions."));
    return;
  }
  Tell(this, QMessageBox::Information, tr("Success"), tr("Successfully wrote bookmark file."));
}

void BookmarkViewContent::ImportClicked() {
  const QString path = QFileDialog::getOpenFileName(this, tr("Append bookmarks"), QString(),
                                                    tr("Bookmarks (*.xml)"));
  if (path.isEmpty())
    return;
  const bool overwrite = Ask(this, QMessageBox::Question, tr("Overwrite"),
                             tr("Do you want to overwrite any pre-existing bookmarks?"));
  Quorvanta::BookmarkCollection imported;
  try {
    imported.Load(path.toUtf8().constData()); // refuses a pipe or device without reading it
  } catch (const std::exception&) {
    Tell(this, QMessageBox::Critical, tr("Failed"), tr("Failed to read the bookmark file."));
    return;
  }
  RowTexts typed = TextsOfRows();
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
  const std::optional<boost::uuids::uuid> identifier = RowBookmarkId(row);
  const Quorvanta::Bookmark* bookmark = identifier ? Store().Find(*identifier) : nullptr;
  if (!bookmark)
    return QString();
  const QString path = FromStdString(bookmark->GetPath());
  QString replacement = FindComicInLibraries(path);
  if (replacement == path)
    return path;
  if (replacement.isEmpty()) {
    if (!Ask(this, QMessageBox::Warning, tr("File not found"),
             tr("The comic does not exist and could not be matched in the libraries. Would you "
                "like to select a new path for this comic?")))
      return QString();
    replacement =
        QFileDialog::getOpenFileName(this, tr("Bookmark comic"), QString(),
                                     tr("Comic Files (*.zip *.cbz *.rar *.cbr *.jpg *.png)"));
    if (replacement.isEmpty())
      return QString();
  }
  const QByteArray utf8 = replacement.toUtf8();
  Store().SetPath(*identifier, utf8.constData());
  ui->tableWidgetMarks->item(row, ComicColumn)->setText(ComicName(utf8.constData()));
  return replacement;
}

void BookmarkViewContent::OpenRow(int row) {
  // Read before the path is resolved: a new comic name may move the row.
  const int page = ui->tableWidgetMarks->item(row, PageColumn)->text().toInt();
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
  const QString path = ResolveComicPath(row);
  if (!path.isEmpty())
    ShowComicInformation(path);
}

void BookmarkViewContent::PromptSaveChanges() {
  while (dirty && Ask(this, QMessageBox::Question, tr("Changes pending"),
                      tr("There are unsaved bookmark changes. Save the changes?")))
    SaveClicked();
}
