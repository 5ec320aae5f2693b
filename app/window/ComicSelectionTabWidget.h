#pragma once

// The main window's tab widget (home page and open comics). A right click on a tab opens a menu
// with "&Close" and "Close &all others"; both ask for tabs to close through the ordinary
// tabCloseRequested signal, so a menu close is handled like a click on a tab's close button.

#include <QAction>
#include <QMenu>
#include <QTabWidget>

class ComicSelectionTabWidget : public QTabWidget {
  Q_OBJECT

public:
  explicit ComicSelectionTabWidget(QWidget* parent = nullptr);

  // Emits tabCloseRequested for every tab except `index`, from the last tab down to the first.
  void CloseOtherTabs(int index);

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  QMenu tabMenu;
  QAction* closeAction;
  QAction* closeOthersAction;
};
