/*
 * A zero-interval single-shot timer folds model, scroll-bar and viewport events into one
 * SizeVisibleRows call. That call resizes rows from the top one in sight down to the first that
 * reaches the viewport's bottom.
 */
#include "panels/bookmarks/VisibleRowSizer.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QScrollBar>
#include <QTableView>

VisibleRowSizer::VisibleRowSizer(QTableView* view) : QObject(view), view(view) {
  timer.setSingleShot(true);
  timer.setInterval(0);
  connect(&timer, &QTimer::timeout, this, &VisibleRowSizer::SizeVisibleRows);
  const QAbstractItemModel* model = view->model();
  connect(model, &QAbstractItemModel::dataChanged, this, &VisibleRowSizer::Schedule);
  connect(model, &QAbstractItemModel::rowsInserted, this, &VisibleRowSizer::Schedule);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &VisibleRowSizer::Schedule);
  connect(model, &QAbstractItemModel::layoutChanged, this, &VisibleRowSizer::Schedule);
  connect(model, &QAbstractItemModel::modelReset, this, &VisibleRowSizer::Schedule);
  connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &VisibleRowSizer::Schedule);
  view->viewport()->installEventFilter(this);
}

void VisibleRowSizer::Schedule() {
  // A running timer is left alone, so many signals in one turn still give one pass.
  if (!timer.isActive())
    timer.start();
}

void VisibleRowSizer::SizeVisibleRows() {
  timer.stop();
  const int height = view->viewport()->height();
  const int rows = view->model()->rowCount();
  // rowAt(0) is -1 when no row is at the top, as in an empty table, so the walk starts at 0.
  for (int row = std::max(view->rowAt(0), 0); row < rows; ++row) {
    if (view->isRowHidden(row))
      continue;
    view->resizeRowToContents(row);
    // The test follows the resize, so the row crossing the edge is sized too: with a viewport 300
    // high, a row at 280 and 40 high is sized, then the walk stops.
    if (view->rowViewportPosition(row) + view->rowHeight(row) >= height)
      break;
  }
}

bool VisibleRowSizer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
    Schedule();
  return QObject::eventFilter(watched, event);
}
