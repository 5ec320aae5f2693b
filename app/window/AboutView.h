#pragma once

// The About dialog: the product logo, a link to the product page, the credits block with the
// version, the translator's credit of the loaded translation, a close button and the donations
// box. Its labels open their links in the default browser or mail program.

#include <memory>

#include <QDialog>

namespace Ui {
class AboutView;
}

class AboutView : public QDialog {
  Q_OBJECT

public:
  explicit AboutView(QWidget* parent);
  ~AboutView() override;

private Q_SLOTS:
  void on_toolButtonClose_clicked();

private:
  std::unique_ptr<Ui::AboutView> ui;
};
