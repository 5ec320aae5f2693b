/*
 * Moves the display settings between Configuration and the dialog's widgets. LoadValues copies
 * them in at construction and after a restore. accept copies every one back through the setters,
 * which check ranges and emit the change signals, and then saves the personal settings file. A
 * restore asks first, resets the display settings, saves and reloads the widgets, so a later
 * Cancel does not undo it.
 */
#include "app/settings/Options.h"

#include <algorithm>

#include <QColor>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include "app/settings/Configuration.h"
#include "app/settings/PersonalSettings.h"

#include "ui_Options.h"

namespace {

// Reads the stored "#rrggbb" text through the toolkit's own colour parser.
QColor ParseColor(const std::string& name) {
  return QColor(QString::fromStdString(name));
}

// The toolkit's "#rrggbb" form of the colour, in UTF-8.
std::string ColorText(const QColor& color) {
  return color.name().toStdString();
}

} // namespace

Options::Options(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Options>()) {
  ui->setupUi(this);
  // Connected before LoadValues, so the state set there, when it changes the combo's index, also
  // enables or disables the zoom slider.
  connect(ui->comboBoxImageState, &QComboBox::currentIndexChanged, this,
          &Options::DefaultViewStateChanged);
  connect(ui->buttonOk, &QPushButton::clicked, this, &Options::accept);
  connect(ui->buttonCancel, &QPushButton::clicked, this, &Options::reject);
  connect(ui->buttonRestoreDefaults, &QPushButton::clicked, this, &Options::RestoreDefaults);
  LoadValues();
  FitContent();
}

void Options::FitContent() {
  ensurePolished();     // the style sheet changes the sizes
  layout()->activate(); // lays the form out at its designed size
  const QWidget* content = ui->scrollArea->widget();
  const QSize room = ui->scrollArea->contentsRect().size();
  QSize needed = content->sizeHint();
  if (content->hasHeightForWidth())
    needed.setHeight(std::max(needed.height(), content->heightForWidth(room.width())));
  // Only a shortfall grows the dialog: with a room of 400x300 and a need of 380x450, missing is
  // (-20, 150), expanded to (0, 150), so only the height grows by 150; the result is then cut to
  // the screen's available size.
  const QSize missing = needed - room;
  const QSize grown = size() + missing.expandedTo(QSize(0, 0));
  resize(screen() ? grown.boundedTo(screen()->availableGeometry().size()) : grown);
}

Options::~Options() = default;

void Options::LoadValues() {
  const Configuration& settings = Configuration::Instance();
  ui->comboBoxImageState->setCurrentIndex(settings.GetDefaultState());
  ui->comboBoxImageView->setCurrentIndex(settings.GetDefaultView());
  ui->spinBoxTwoPageMove->setValue(settings.GetTwoPageMove());
  ui->widgetColor->SetColor(ParseColor(settings.GetBackcolor()));
  ui->checkBoxAutodetectWide->setChecked(settings.GetTwoPageDetectWide());
  ui->spinBoxThumbnailSize->setValue(settings.GetThumbnailSize());
  ui->checkBoxReopenSession->setChecked(settings.GetReopenSession());
  ui->chkShowPageNumber->setChecked(settings.GetShowPageNumber());
  ui->cboPageLocation->setCurrentIndex(settings.GetPageNumberLocation());
  ui->widgetPageColor->SetColor(ParseColor(settings.GetPageNumberColor()));
  ui->checkBoxShowPath->setChecked(settings.GetShowFullPath());
  // The zoom is shown as a whole number: a stored 2.5 shows as 2, and OK then writes 2.0 back.
  ui->sliderScaledZoom->setValue(static_cast<int>(settings.GetScaledZoom()));
  ui->checkBoxAllowMagnification->setChecked(settings.GetAllowMagnification());
}

void Options::accept() {
  Configuration& settings = Configuration::Instance();
  settings.SetDefaultState(ui->comboBoxImageState->currentIndex());
  settings.SetDefaultView(ui->comboBoxImageView->currentIndex());
  // A setter drops a value outside its range and keeps the old one, e.g. a two-page move of 3.
  settings.SetTwoPageMove(ui->spinBoxTwoPageMove->value());
  settings.SetBackcolor(ColorText(ui->widgetColor->GetColor()).c_str());
  settings.SetTwoPageDetectWide(ui->checkBoxAutodetectWide->isChecked());
  settings.SetThumbnailSize(ui->spinBoxThumbnailSize->value());
  settings.SetReopenSession(ui->checkBoxReopenSession->isChecked());
  settings.SetPageNumbering(ui->chkShowPageNumber->isChecked(), ui->cboPageLocation->currentIndex(),
                            ColorText(ui->widgetPageColor->GetColor()).c_str());
  settings.SetShowFullPath(ui->checkBoxShowPath->isChecked());
  settings.SetScaledZoom(static_cast<double>(ui->sliderScaledZoom->value()));
  settings.SetAllowMagnification(ui->checkBoxAllowMagnification->isChecked());
  // The values are already in Configuration; SavePersonalSettings reports its own failure, and the
  // dialog closes all the same.
  SavePersonalSettings();
  QDialog::accept();
}

void Options::DefaultViewStateChanged(int index) {
  ui->sliderScaledZoom->setEnabled(index == 0);
}

void Options::RestoreDefaults() {
  QMessageBox question(QMessageBox::Question, tr("Restore defaults"),
                       tr("Are you sure you want to restore defaults?"),
                       QMessageBox::Yes | QMessageBox::No);
  // Set through tr, so the buttons follow the dialog's translation.
  question.button(QMessageBox::Yes)->setText(tr("Yes"));
  question.button(QMessageBox::No)->setText(tr("No"));
  if (question.exec() != QMessageBox::Yes)
    return;
  // false keeps the libraries and the editor path; the signals of changed values fire before the
  // widgets are reloaded.
  Configuration::Instance().RestoreDefaults(false);
  SavePersonalSettings();
  LoadValues();
}
