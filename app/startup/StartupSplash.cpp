/*
 * Watches every object's events through an application-wide filter, installed at construction and
 * removed at destruction, and hides the splash when a dialog shows.
 */
#include "app/startup/StartupSplash.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

StartupSplash::StartupSplash(const QPixmap& pixmap) : QSplashScreen(pixmap) {
  qApp->installEventFilter(this);
}

StartupSplash::~StartupSplash() {
  qApp->removeEventFilter(this);
}

bool StartupSplash::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && isVisible() && qobject_cast<QDialog*>(watched))
    hide();
  // The filter never consumes an event; the dialog still gets its Show.
  return QSplashScreen::eventFilter(watched, event);
}
