#pragma once

// Keeps every modal box of the program above the main window and gives it the keyboard focus.
// A modal dialog without a transient parent gets the main window as one when it is shown (so a
// window manager keeps it above), and is raised and activated once it is on screen; while one is
// open, raising or activating the main window (a second start does both) raises the box again.
// Watches the application's events: one type test per event. Owned by the main window; GUI
// thread only.

#include <QObject>

class QWidget;

class ModalBoxKeeper : public QObject {
  Q_OBJECT

public:
  explicit ModalBoxKeeper(QWidget* mainWindow);
  ~ModalBoxKeeper() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BoxShown(QWidget* box);
  // Raises and activates the box after the pending window system requests are out.
  static void RaiseLater(QWidget* box);

  QWidget* mainWindow;
};
