#pragma once

// The widget of the main window's "Home" tab: its form holds one AppQuickstartBrowser that fills
// the page. Each home page has its own browser, so each sends its own first news request.

#include <memory>

#include <QWidget>

namespace Ui {
class HomePage;
}

class HomePage : public QWidget {
  Q_OBJECT

public:
  explicit HomePage(QWidget* parent);
  ~HomePage() override;

private:
  std::unique_ptr<Ui::HomePage> ui;
};
