/*
 * Renders the magnifier square by filling it with a background and drawing onto it only the part
 * of the page that the enlarged area covers, scaled down to page pixels.
 */
#include "app/reader/MagnifierSquare.h"

#include <algorithm>

#include <QPainter>
#include <QRectF>

QPixmap MagnifierSquare::Render(const QPixmap& page, QSize enlarged, QPoint corner, int side) {
  QPixmap square(side, side);
  square.fill(page.hasAlphaChannel() ? Qt::transparent : Qt::black);
  // The part that lies inside the enlarged page: with side 200, enlarged width 500 and corner x
  // 400, 100 columns are drawn and the rest keeps the fill.
  const int width = std::min(side, enlarged.width() - corner.x());
  const int height = std::min(side, enlarged.height() - corner.y());
  if (page.isNull() || enlarged.isEmpty() || width <= 0 || height <= 0)
    return square;
  const double scaleX = double(page.width()) / enlarged.width();
  const double scaleY = double(page.height()) / enlarged.height();
  QPainter painter(&square);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(
      QRectF(0, 0, width, height), page,
      QRectF(corner.x() * scaleX, corner.y() * scaleY, width * scaleX, height * scaleY));
  return square;
}
