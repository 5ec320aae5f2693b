#pragma once

// Keeps the rows of a table view that are in sight sized to their contents (wrapped text), after
// any change that may alter their heights: edits, inserted or removed rows, sorting, scrolling
// and a new viewport size. Rows out of sight keep their height until they scroll into view, so a
// pass costs the rows in sight, not the size of the table (the header's own mode for this
// measures every row on every edit). Passes are coalesced to one per turn of the event loop.
// GUI thread only; the sizer is a child of the view and follows the view's model at
// construction.

#include <QObject>
#include <QTimer>

class QTableView;

class VisibleRowSizer : public QObject {
  Q_OBJECT

public:
  explicit VisibleRowSizer(QTableView* view);

  // Asks for a pass at the next turn of the event loop.
  void Schedule();
  // Sizes the rows in sight now.
  void SizeVisibleRows();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTableView* view;
  QTimer timer;
};
