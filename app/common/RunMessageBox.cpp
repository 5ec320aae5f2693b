#include "app/common/RunMessageBox.h"

QMessageBox::StandardButton
RunMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
              QMessageBox::StandardButtons buttons, Qt::TextFormat format,
              QMessageBox::StandardButton defaultButton, Qt::WindowFlags flags) {
  QMessageBox box(icon, title, text, buttons, parent, flags);
  box.setTextFormat(format);
  if (defaultButton != QMessageBox::NoButton)
    box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
