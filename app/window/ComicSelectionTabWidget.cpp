/*
 * Builds the tab widget's right-click menu once and turns its picks into tabCloseRequested
 * emissions, so the owner closes those tabs the same way as through a close button.
 */
#include "app/window/ComicSelectionTabWidget.h"

#include <QMouseEvent>
#include <QTabBar>

ComicSelectionTabWidget::ComicSelectionTabWidget(QWidget* parent)
    : QTabWidget(parent), closeAction(new QAction(tr("&Close"), &tabMenu)),
      closeOthersAction(new QAction(tr("Close &all others"), &tabMenu)) {
  tabMenu.addAction(closeAction);
  tabMenu.addAction(closeOthersAction);
}

void ComicSelectionTabWidget::CloseOtherTabs(int index) {
  // Counting down keeps the lower indices valid even if the receiver removes each tab at once.
  for (int i = count() - 1; i >= 0; --i) {
    if (i != index)
      Q_EMIT tabCloseRequested(i);
  }
}

void ComicSelectionTabWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint position = tabBar()->mapFrom(this, event->position().toPoint());
  const int index = tabBar()->tabAt(position);
  // A press off any tab (tabAt gives -1), or with another button, keeps the default handling.
  if (event->button() != Qt::RightButton || index < 0) {
    QTabWidget::mousePressEvent(event);
    return;
  }
  QAction* chosen = tabMenu.exec(event->globalPosition().toPoint());
  if (chosen == closeAction)
    Q_EMIT tabCloseRequested(index);
  else if (chosen == closeOthersAction)
    CloseOtherTabs(index);
}
