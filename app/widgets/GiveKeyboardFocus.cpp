/*
 * Brings a shown, inactive window forward before the widget takes focus, so that keys then reach
 * it.
 */
#include "app/widgets/GiveKeyboardFocus.h"

#include <QApplication>
#include <QWidget>

void GiveKeyboardFocus(QWidget& widget, Qt::FocusReason reason) {
  QWidget* window = widget.window();
  if (window->isVisible() && QApplication::activeWindow() != window) {
    window->raise();
    window->activateWindow();
  }
  widget.setFocus(reason);
}
