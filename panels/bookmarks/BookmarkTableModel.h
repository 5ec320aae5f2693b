#pragma once

// The rows of the bookmarks table: one per bookmark, in six columns (the hidden identifier, comic,
// page, date marked, description, notes), answered from the bookmarks themselves. A row makes the
// texts of its comic name, date, description and notes when they are first asked for and keeps
// them; description and notes typed into the table live here until the panel writes them to the
// store. Cells compare and sort as their texts: sort() is a stable sort of the rows as they stand,
// and a sorted cell that changes takes its place again (a row equal to the one above it stays
// where it is).
//
// The model shares the bookmarks it shows with the collection it was last given (a copy of a
// collection shares its bookmark objects), so they live until the next Reset or AddRow whatever
// happens to the store meanwhile. Reset and AddRow each cost a copy of the collection's index
// and one sort. A sort makes the sort column's texts of every row (for the dates, one local-time
// conversion each, the costliest). GUI thread only.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include <QAbstractTableModel>
#include <QString>

#include "core/BookmarkCollection.h"

class BookmarkTableModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Column { IdColumn, ComicColumn, PageColumn, MarkedColumn, DescriptionColumn, NotesColumn };
  static constexpr int ColumnCount = NotesColumn + 1;

  // Description and notes, by bookmark identifier.
  using RowTexts = std::map<boost::uuids::uuid, std::pair<QString, QString>>;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Takes a description or note; a text equal to the cell's changes nothing and signals nothing.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Remembers the column and order, which later changes keep, and sorts.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // One row per bookmark of `store`, in the store's order and then sorted; `texts` replace the
  // description and notes of the bookmarks they name.
  void Reset(const Quorvanta::BookmarkCollection& store, const RowTexts& texts = {});
  // Appends a row for the bookmark of `store` with this identifier, which has no row, and sorts;
  // `texts` replace its description and notes when they name it. Every other row's bookmark
  // must still be the one `store` holds (rows of replaced bookmarks are removed first).
  void AddRow(const Quorvanta::BookmarkCollection& store, const boost::uuids::uuid& identifier,
              const RowTexts& texts = {});
  // Removes the rows, which are ascending, in runs from the bottom.
  void RemoveRows(const std::vector<int>& rows);
  // Moves the row's bookmark in `store` to another comic file (BookmarkCollection::SetPath); its
  // comic cell signals a change, and the row takes its sorted place, when the comic's name changed.
  void SetComicPath(Quorvanta::BookmarkCollection& store, int row, const char* path);

  // The row's bookmark; `row` must be a row of the model.
  const Quorvanta::Bookmark& BookmarkAt(int row) const;
  // The row of the bookmark, or -1.
  int RowOf(const boost::uuids::uuid& identifier) const;
  // The text a cell shows.
  QString Text(int row, int column) const;
  // Description and notes of the rows that hold texts of their own (typed, or made for showing);
  // every other row shows its bookmark's texts.
  RowTexts HeldTexts() const;

private:
  struct Row {
    explicit Row(const Quorvanta::Bookmark* bookmark) : bookmark(bookmark) {}

    const Quorvanta::Bookmark* bookmark;
    mutable std::optional<QString> comic;
    mutable std::optional<QString> marked;
    mutable std::optional<QString> description;
    mutable std::optional<QString> notes;
  };

  // The order of the rows sorted by the sort column, stable from their order now: the row
  // numbers from the top down.
  std::vector<int> SortedOrder() const;
  // Puts the rows in `order` (row numbers from the top down), without signals.
  void ApplyOrder(const std::vector<int>& order);
  // Puts the rows in `order`, as a layout change that carries the persistent indexes along.
  void Reorder(const std::vector<int>& order);
  // Signals the cell's change; a cell of the sort column then takes its sorted place.
  void CellChanged(int row, int column);
  // After the row's cell in the sort column changed: moves the row to its sorted place.
  void Place(int row);
  // A row of the bookmark, holding the texts of `texts` that name it.
  static Row MakeRow(const Quorvanta::Bookmark* bookmark, const RowTexts& texts);
  // Whether a row of `key` goes before a row of `other` in the sort order.
  bool Before(const QString& key, const QString& other) const;

  Quorvanta::BookmarkCollection shown;
  std::vector<Row> rows;
  int sortColumn = -1;
  Qt::SortOrder sortOrder = Qt::AscendingOrder;
};
