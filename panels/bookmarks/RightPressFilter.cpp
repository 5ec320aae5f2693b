/*
 * Swallows right-button presses and double-clicks that land on a row before the view handles them;
 * every other event passes on.
 */
#include "panels/bookmarks/RightPressFilter.h"

#include <QMouseEvent>
#include <QTableView>

RightPressFilter::RightPressFilter(QTableView* view) : QObject(view), view(view) {
  view->viewport()->installEventFilter(this);
}

bool RightPressFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
    return QObject::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // rowAt gives -1 below the last row, so those presses reach the view.
  return mouse->button() == Qt::RightButton && view->rowAt(mouse->position().toPoint().y()) >= 0;
}
