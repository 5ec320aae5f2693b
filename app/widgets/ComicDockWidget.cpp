/*
 * Builds a closable, movable and floatable dock around one panel and adds the close signal and the
 * key forwarding of a floating dock.
 */
#include "app/widgets/ComicDockWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

ComicDockWidget::ComicDockWidget(QWidget* content, const QString& title, QWidget* parent,
                                 Qt::DockWidgetAreas allowedAreas)
    : QDockWidget(title, parent, Qt::WindowFlags()), content(content) {
  setObjectName(title);
  setWidget(content);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  setAllowedAreas(allowedAreas);
}

void ComicDockWidget::closeEvent(QCloseEvent* event) {
  // The base class handles the close first, so receivers of the signal find the dock already
  // closed.
  QDockWidget::closeEvent(event);
  Q_EMIT closeTriggered();
}

void ComicDockWidget::keyPressEvent(QKeyEvent* event) {
  // isWindow() is true while the dock floats.
  if (isWindow() && parentWidget())
    QCoreApplication::sendEvent(parentWidget(), event);
  else
    QDockWidget::keyPressEvent(event);
}
