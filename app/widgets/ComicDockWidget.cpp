#include "app/widgets/ComicDockWidget.h"

#include <QCloseEvent>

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
  QDockWidget::closeEvent(event);
  Q_EMIT closeTriggered();
}
