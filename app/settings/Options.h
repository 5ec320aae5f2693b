#pragma once

// The options dialog: shows the display settings of Configuration when it opens, writes all of
// them back and saves the personal settings file on OK, and can restore the display defaults
// (libraries and the editor path stay). Cancel, Escape and the close button write nothing.
// Every value lives in the widgets while the dialog is open.

#include <memory>

#include <QDialog>

namespace Ui {
class Options;
}

class Options : public QDialog {
  Q_OBJECT

public:
  explicit Options(QWidget* parent);
  ~Options() override;

public Q_SLOTS:
  void accept() override;

private Q_SLOTS:
  // The zoom slider applies to the Scaled fit mode (index 0) only.
  void DefaultViewStateChanged(int index);
  void RestoreDefaults();

private:
  void LoadValues();
  // Grows the designed size so that the whole form shows without scrolling, within the screen.
  void FitContent();

  std::unique_ptr<Ui::Options> ui;
};
