/*
 * Serves the bookmarks table from a vector of rows, each pointing at a bookmark of the collection
 * copy kept in `shown` and caching some of its cell texts. Text() is what display, editing,
 * sorting and equality checks all read, so a cached or typed text takes the place of the
 * bookmark's own. Reset and AddRow rebuild or append rows and then sort. setData and SetComicPath
 * change one cell and go through CellChanged, which calls Place when that cell is in the sort
 * column. Reorders with signals go through Reorder, so persistent indexes move with their rows.
 */
#include "panels/bookmarks/BookmarkTableModel.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <tuple>

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>

#include "app/common/GuiUtilities.h"
#include "core/Bookmark.h"
#include "core/Identifiers.h"

namespace {

// The local date of a time in seconds since 1970; empty when no date can show it.
QString MarkedDate(qint64 created) {
  return QDateTime::fromSecsSinceEpoch(created).toString(QStringLiteral("yyyy-MM-dd"));
}

// The held text, made by `make` when there is none yet.
template <typename Make> const QString& Held(std::optional<QString>& text, Make make) {
  // The text is made only on the first call; later calls return the cached value. The reference
  // points into the row, and Text copies it out before any row can move.
  if (!text)
    text = make();
  return *text;
}

// Comic, page and marked cells get a faint green background with alpha 20 out of 255.
bool IsShaded(int column) {
  return column == BookmarkTableModel::ComicColumn || column == BookmarkTableModel::PageColumn ||
         column == BookmarkTableModel::MarkedColumn;
}

bool IsCentred(int column) {
  return column == BookmarkTableModel::PageColumn || column == BookmarkTableModel::MarkedColumn;
}

// The panel's texts, translated in the panel's context.
QString Translate(const char* text) {
  return QCoreApplication::translate("BookmarkViewContent", text);
}

bool IsEditable(int column) {
  return column == BookmarkTableModel::DescriptionColumn ||
         column == BookmarkTableModel::NotesColumn;
}

} // namespace

// The model is flat, so any valid parent has no rows and no columns.
int BookmarkTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows.size());
}

int BookmarkTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant BookmarkTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return QVariant();
  const int column = index.column();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return Text(index.row(), column);
  case Qt::BackgroundRole: {
    // The brush is built once, on the first background query, and shared by every cell after that.
    static const QBrush shade(QColor(0, 255, 0, 20));
    return IsShaded(column) ? QVariant(shade) : QVariant();
  }
  case Qt::TextAlignmentRole:
    return IsCentred(column) ? QVariant(int(Qt::AlignCenter)) : QVariant();
  default:
    return QVariant();
  }
}

QVariant BookmarkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical)
    return QAbstractTableModel::headerData(section, orientation, role);
  // Sections outside 0..5 and other roles get an empty QVariant, so the view shows no title for
  // them.
  if ((role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 || section >= ColumnCount)
    return QVariant();
  // The ID title is not translated; the other five go through the panel's translation context.
  const QString titles[ColumnCount] = {QStringLiteral("ID"),     Translate("Comic"),
                                       Translate("Page"),        Translate("Marked"),
                                       Translate("Description"), Translate("Notes")};
  return titles[section];
}

Qt::ItemFlags BookmarkTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  // A new cell of a table widget has these.
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
                        Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEditable;
  // Every cell gets the flags listed above; setFlag then keeps "editable" only on the description
  // and notes columns.
  return flags.setFlag(Qt::ItemIsEditable, IsEditable(index.column()));
}

bool BookmarkTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole) ||
      !IsEditable(index.column()))
    return false;
  const int row = index.row();
  QString text = value.toString();
  // Text fills the cache from the bookmark on first use. An unchanged edit then returns true
  // without storing, so no dataChanged is sent and the panel is not marked dirty.
  if (Text(row, index.column()) == text)
    return true;
  Row& held = rows[size_t(row)];
  (index.column() == DescriptionColumn ? held.description : held.notes) = std::move(text);
  CellChanged(row, index.column());
  return true;
}

// The column is stored even when it is out of range, such as -1. SortedOrder then returns the
// current order, and CellChanged never calls Place, until sort is called with a real column.
void BookmarkTableModel::sort(int column, Qt::SortOrder order) {
  sortColumn = column;
  sortOrder = order;
  if (column >= 0 && column < ColumnCount)
    Reorder(SortedOrder());
}

void BookmarkTableModel::Reset(const Quorvanta::BookmarkCollection& store, const RowTexts& texts) {
  beginResetModel();
  // The rows are cleared before `shown` is replaced, so no row outlives the collection copy its
  // pointer came from.
  rows.clear();
  shown = store;
  const std::vector<Quorvanta::Bookmark*> all = shown.GetAll();
  rows.reserve(all.size());
  for (const Quorvanta::Bookmark* bookmark : all)
    rows.push_back(MakeRow(bookmark, texts));
  // This is inside begin/endResetModel, so the order is applied without layout signals.
  ApplyOrder(SortedOrder());
  endResetModel();
}

void BookmarkTableModel::AddRow(const Quorvanta::BookmarkCollection& store,
                                const boost::uuids::uuid& identifier, const RowTexts& texts) {
  shown = store;
  const int row = int(rows.size());
  // The new row is inserted at the bottom and then moved by Reorder, so views see an insert
  // followed by a layout change.
  beginInsertRows(QModelIndex(), row, row);
  rows.push_back(MakeRow(shown.Find(identifier), texts));
  endInsertRows();
  Reorder(SortedOrder());
}

void BookmarkTableModel::SetComicPath(Quorvanta::BookmarkCollection& store, int row,
                                      const char* path) {
  // The old comic text is read before the path changes, so only a real change of display name
  // sends a signal. Clearing the cache makes Text rebuild the name from the bookmark.
  const QString before = Text(row, ComicColumn);
  store.SetPath(BookmarkAt(row).GetIdentifier(), path);
  rows[size_t(row)].comic.reset();
  if (Text(row, ComicColumn) != before)
    CellChanged(row, ComicColumn);
}

const Quorvanta::Bookmark& BookmarkTableModel::BookmarkAt(int row) const {
  return *rows[size_t(row)].bookmark;
}

int BookmarkTableModel::RowOf(const boost::uuids::uuid& identifier) const {
  // This is a linear scan over the rows in their current order.
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
    return row.bookmark->GetIdentifier() == identifier;
  });
  return found == rows.end() ? -1 : int(found - rows.begin());
}

QString BookmarkTableModel::Text(int row, int column) const {
  const Row& held = rows[size_t(row)];
  const Quorvanta::Bookmark& bookmark = *held.bookmark;
  switch (column) {
  case IdColumn:
    // The identifier text is rebuilt on every call; only the comic, date, description and notes
    // texts are cached.
    return FromStdString(Quorvanta::UuidToString(bookmark.GetIdentifier()));
  case ComicColumn:
    return Held(held.comic,
                [&] { return FromStdString(bookmark.GetSeriesName().GetDisplayName()); });
  case PageColumn:
    return QString::number(bookmark.GetPage());
  case MarkedColumn:
    return Held(held.marked, [&] { return MarkedDate(bookmark.GetCreated()); });
  case DescriptionColumn:
    return Held(held.description, [&] { return QString::fromUtf8(bookmark.GetDescription()); });
  case NotesColumn:
    return Held(held.notes, [&] { return QString::fromUtf8(bookmark.GetNotes()); });
  default:
    return QString();
  }
}

// A row counts if either of its two caches is filled, even when it was filled only for showing or
// sorting. Text then makes the other one, so both texts are always returned.
BookmarkTableModel::RowTexts BookmarkTableModel::HeldTexts() const {
  RowTexts texts;
  for (size_t at = 0; at < rows.size(); ++at)
    if (rows[at].description || rows[at].notes)
      texts[rows[at].bookmark->GetIdentifier()] = {Text(int(at), DescriptionColumn),
                                                   Text(int(at), NotesColumn)};
  return texts;
}

// Without a valid sort column the result is the identity order 0..n-1.
std::vector<int> BookmarkTableModel::SortedOrder() const {
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  if (sortColumn < 0 || sortColumn >= ColumnCount)
    return order;
  std::vector<QString> keys;
  keys.reserve(rows.size());
  // Keys are made once per row before sorting, so the comparator does not rebuild texts O(n log n)
  // times. For keys ["b","a","b"] in ascending order the result is [1,0,2]; stable_sort keeps the
  // two "b" rows in their present order.
  for (size_t row = 0; row < rows.size(); ++row)
    keys.push_back(Text(int(row), sortColumn));
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return Before(keys[size_t(a)], keys[size_t(b)]); });
  return order;
}

// `order` must be a permutation of 0..n-1. Each row is moved out exactly once.
void BookmarkTableModel::ApplyOrder(const std::vector<int>& order) {
  std::vector<Row> ordered;
  ordered.reserve(rows.size());
  for (int row : order)
    ordered.push_back(std::move(rows[size_t(row)]));
  rows = std::move(ordered);
}

void BookmarkTableModel::Reorder(const std::vector<int>& order) {
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // newRow inverts `order`. For order [2,0,1] (new row 0 is old row 2), newRow is [1,2,0].
  std::vector<int> newRow(order.size());
  for (size_t at = 0; at < order.size(); ++at)
    newRow[size_t(order[at])] = int(at);
  ApplyOrder(order);
  // After ApplyOrder the persistent indexes still carry their old row numbers until
  // changePersistentIndexList maps them through newRow.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before)
    after.push_back(index(newRow[size_t(old.row())], old.column()));
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Both display and edit roles are signalled, because Text answers both.
void BookmarkTableModel::CellChanged(int row, int column) {
  const QModelIndex cell = index(row, column);
  Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
  if (column == sortColumn)
    Place(row);
}

// Text(row, sortColumn) is read once. Each probe maps positions at or beyond `row` one further on,
// so the row never compares with itself.
void BookmarkTableModel::Place(int row) {
  const QString key = Text(row, sortColumn);
  // The lower bound of the key among the other rows, numbered as if this row were gone.
  int low = 0;
  // This equals the number of other rows, so low can end there, which means after all of them.
  // With one row, low == high == 0 == row and nothing moves.
  int high = int(rows.size()) - 1;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (Before(Text(middle < row ? middle : middle + 1, sortColumn), key))
      low = middle + 1;
    else
      high = middle;
  }
  if (low == row)
    return;
  // The lower bound lands before any equal keys. This check leaves a row that already sits just
  // after an equal key where it is: for keys [a,b,b] with row 2 changed to "b", low is 1 and row 1
  // matches, so the row stays.
  if (low < row && Text(row - 1, sortColumn) == key)
    return; // equal to the row above: stays
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  if (low < row)
    std::rotate(order.begin() + low, order.begin() + row, order.begin() + row + 1);
  else
    std::rotate(order.begin() + row, order.begin() + row + 1, order.begin() + low + 1);
  Reorder(order);
}

// `ascending` must be strictly ascending. Runs are removed bottom first, so earlier removals never
// shift the row numbers still to come. For [1,2,5], row 5 is removed, then rows 1..2 as one range.
void BookmarkTableModel::RemoveRows(const std::vector<int>& ascending) {
  for (auto last = ascending.rbegin(); last != ascending.rend();) {
    auto first = last;
    while (std::next(first) != ascending.rend() && *std::next(first) == *first - 1)
      ++first;
    beginRemoveRows(QModelIndex(), *first, *last);
    rows.erase(rows.begin() + *first, rows.begin() + *last + 1);
    endRemoveRows();
    last = std::next(first);
  }
}

BookmarkTableModel::Row BookmarkTableModel::MakeRow(const Quorvanta::Bookmark* bookmark,
                                                    const RowTexts& texts) {
  Row row(bookmark);
  // A matching entry fills both texts, even with empty strings, and these then replace the
  // bookmark's description and notes.
  if (const auto typed = texts.find(bookmark->GetIdentifier()); typed != texts.end())
    std::tie(row.description, row.notes) = typed->second;
  return row;
}

bool BookmarkTableModel::Before(const QString& key, const QString& other) const {
  // For descending order the operands are swapped rather than negated, so equal keys still compare
  // false and the stable sort keeps their order.
  return sortOrder == Qt::AscendingOrder ? key < other : other < key;
}
