/*
 * Paints the one-based page number onto the page pixmap, in a font sized from the image height and
 * placed against the right edge.
 */
#include "app/reader/PageNumberPainter.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

QFont PageNumberPainter::NumberFont(int imageHeight) {
  // An image 1000 pixels high gets 15 points; below 67 pixels the product truncates to 0 and is
  // raised to 1.
  return QFont("Courier", std::max(1, static_cast<int>(imageHeight * 0.015)), QFont::Bold, false);
}

void PageNumberPainter::Paint(QPixmap& image, int pageIndex, const QColor& color,
                              Quorvanta::PageLocation location) {
  if (image.isNull())
    return;
  const QString text = QString::number(pageIndex + 1);
  QPainter painter(&image);
  painter.setFont(NumberFont(image.height()));
  painter.setPen(color);
  const QFontMetrics metrics = painter.fontMetrics();
  const int x = image.width() - metrics.horizontalAdvance(text) - 10;
  const int y = location == Quorvanta::PageLocation::Top ? metrics.height() : image.height() - 10;
  painter.drawText(x, y, text);
}
