/*
 * Shows modal boxes from a stack object that lives only for its exec call. Tell and Ask both go
 * through RunMessageBox, so they share its text-format and default-button handling.
 */
#include "app/common/RunMessageBox.h"

QMessageBox::StandardButton
RunMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
              QMessageBox::StandardButtons buttons, Qt::TextFormat format,
              QMessageBox::StandardButton defaultButton, Qt::WindowFlags flags) {
  QMessageBox box(icon, title, text, buttons, parent, flags);
  box.setTextFormat(format);
  if (defaultButton != QMessageBox::NoButton)
    box.setDefaultButton(defaultButton);
  // exec's result is the pressed button's StandardButton value, hence the cast.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
          Qt::TextFormat format) {
  RunMessageBox(parent, icon, title, text, QMessageBox::Ok, format);
}

bool Ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton accept,
         Qt::TextFormat format) {
  // Ask passes no default button, so the box keeps its own choice.
  return RunMessageBox(parent, icon, title, text, buttons, format) == accept;
}
