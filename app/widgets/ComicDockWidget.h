#pragma once

// The dock that wraps one organiser panel. It owns the panel (as its widget), hands it back
// through GetWidget, and reports with closeTriggered when the user closes the dock, after it has
// closed. The object name is the title given at construction (the fixed English name). Floating,
// it passes the key presses its panel leaves to the window it docks into, as they reach that
// window by themselves while it is docked.

#include <QDockWidget>
#include <QString>

class ComicDockWidget : public QDockWidget {
  Q_OBJECT

public:
  ComicDockWidget(QWidget* content, const QString& title, QWidget* parent,
                  Qt::DockWidgetAreas allowedAreas);

  QWidget* GetWidget() const { return content; }

Q_SIGNALS:
  void closeTriggered();

protected:
  void closeEvent(QCloseEvent* event) override;
  // A key press ends at a window: floating, the dock sends it on to its parent, from where it goes
  // up to the main window as a docked dock's key does.
  void keyPressEvent(QKeyEvent* event) override;

private:
  QWidget* content;
};
