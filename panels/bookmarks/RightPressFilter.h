#pragma once

// Keeps a table view's selection and current cell as they are when the right button is pressed
// or double-clicked on one of its rows: the view's own handling would select the pressed cell
// alone before the context menu is asked for, and the menu acts on the rows selected before
// together with the pressed one. A right press below the last row keeps the view's handling.
// Installed on the view's viewport; a child of the view. GUI thread only.

#include <QObject>

class QTableView;

class RightPressFilter : public QObject {
  Q_OBJECT

public:
  explicit RightPressFilter(QTableView* view);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTableView* view;
};
