/*
 * Pairs a PreviewLabel with a caption from the form, forwarding image, property and placeholder
 * calls to the image label and re-emitting its click with this widget as the sender.
 */
#include "app/reader/DescribedPreviewLabel.h"

#include <QPainter>
#include <QStyleOption>

#include "app/widgets/PreviewLabel.h"
#include "ui_DescribedPreviewLabel.h"

DescribedPreviewLabel::DescribedPreviewLabel(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::DescribedPreviewLabel>()) {
  ui->setupUi(this);
  // The form's label text is saved before any image replaces it, so ShowPlaceholder can bring it
  // back later.
  placeholder = ui->labelImage->text();
  connect(ui->labelImage, &PreviewLabel::Clicked, this, &DescribedPreviewLabel::ImageClicked);
}

DescribedPreviewLabel::~DescribedPreviewLabel() = default;

void DescribedPreviewLabel::SetPixmap(const QPixmap& image) {
  ui->labelImage->SetPixmap(image);
}

void DescribedPreviewLabel::ShowPlaceholder() {
  ui->labelImage->ShowText(placeholder);
}

void DescribedPreviewLabel::SetProperty(const char* name, const char* value) {
  ui->labelImage->SetProperty(name, value);
}

std::string DescribedPreviewLabel::GetProperty(const char* name) const {
  return ui->labelImage->GetProperty(name);
}

void DescribedPreviewLabel::SetName(std::string name) {
  ui->labelName->setText(QString::fromUtf8(name.c_str()));
}

void DescribedPreviewLabel::ImageClicked(PreviewLabel*) {
  Q_EMIT Clicked(this);
}

void DescribedPreviewLabel::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  // A plain QWidget subclass shows style-sheet backgrounds only when it draws PE_Widget itself;
  // this is what makes the strip's highlight rule visible.
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}
