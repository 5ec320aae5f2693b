/*
 * Keeps modal dialogs above the main window through an application-wide event filter. A shown
 * modal dialog with no transient parent gets the main window's, and each time the main window is
 * activated or restacked, the active modal widget is raised again.
 */
#include "app/window/ModalBoxKeeper.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWindow>

ModalBoxKeeper::ModalBoxKeeper(QWidget* mainWindow) : QObject(mainWindow), mainWindow(mainWindow) {
  QCoreApplication::instance()->installEventFilter(this);
}

ModalBoxKeeper::~ModalBoxKeeper() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool ModalBoxKeeper::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
  case QEvent::Show:
    if (auto* box = qobject_cast<QDialog*>(watched); box && box->isWindow() && box->isModal())
      BoxShown(box);
    break;
  case QEvent::WindowActivate:
  case QEvent::ZOrderChange:
    if (watched == mainWindow && QApplication::activeModalWidget())
      RaiseLater(QApplication::activeModalWidget());
    break;
  default:
    break;
  }
  // Returning false lets every event reach its target.
  return false;
}

void ModalBoxKeeper::BoxShown(QWidget* box) {
  QWindow* handle = box->windowHandle();
  if (handle && !handle->transientParent() && box != mainWindow)
    handle->setTransientParent(mainWindow->windowHandle());
  RaiseLater(box);
}

void ModalBoxKeeper::RaiseLater(QWidget* box) {
  // A zero delay raises the box after the current event is handled, and with the box as context
  // the call is dropped if the box is deleted first.
  QTimer::singleShot(0, box, [box] {
    box->raise();
    box->activateWindow();
  });
}
