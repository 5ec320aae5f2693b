#pragma once

// The one way the program shows a modal message box of its own: the box is made, run and
// destroyed here, so every caller gets the same text format and default-button handling.

#include <QMessageBox>
#include <QString>

class QWidget;

// Runs a modal box and returns the button pressed. `format` is how `text` is read (outside names
// and messages call for Qt::PlainText); `defaultButton` NoButton keeps the box's own choice.
QMessageBox::StandardButton
RunMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
              QMessageBox::StandardButtons buttons, Qt::TextFormat format,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
              Qt::WindowFlags flags = Qt::Dialog);

// A box with its OK button alone.
void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
          Qt::TextFormat format = Qt::PlainText);

// A box of `buttons`; true when the user pressed `accept`.
bool Ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
         QMessageBox::StandardButton accept = QMessageBox::Yes,
         Qt::TextFormat format = Qt::PlainText);
