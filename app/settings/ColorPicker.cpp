/*
 * Draws the swatch; a press followed by a release opens the colour dialog, and an accepted colour
 * is stored and repainted.
 */
#include "app/settings/ColorPicker.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include "app/common/RunToolkitDialog.h"

ColorPicker::ColorPicker(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(20);
  setMaximumHeight(20);
}

void ColorPicker::SetColor(const QColor& newColor) {
  color = newColor;
  update();
}

void ColorPicker::mousePressEvent(QMouseEvent* event) {
  pressed = true;
  QWidget::mousePressEvent(event);
}

void ColorPicker::mouseReleaseEvent(QMouseEvent* event) {
  // The flag keeps a release without a press on this widget from opening the dialog.
  if (pressed) {
    const std::optional<QColor> chosen =
        RunToolkitDialog([this] { return std::make_unique<QColorDialog>(color); },
                         [](const QColorDialog& dialog) { return dialog.currentColor(); });
    // An empty result leaves the colour as it was.
    if (chosen) {
      color = *chosen;
      update();
    }
  }
  pressed = false;
  QWidget::mouseReleaseEvent(event);
}

void ColorPicker::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawRect(0, 0, width() - 1, height() - 1);
  }
  QWidget::paintEvent(event);
}
