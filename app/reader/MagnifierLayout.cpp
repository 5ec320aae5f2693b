#include "app/reader/MagnifierLayout.h"

#include <algorithm>

namespace {

// At least `low`, then at most `high` less the side.
int Clamp(int value, int low, int high, int side) {
  return std::min(std::max(value, low), high - side);
}

} // namespace

MagnifierLayout::MagnifierLayout(double sceneHeight)
    : side(std::max(0, static_cast<int>(sceneHeight * 0.25))) {}

QPoint MagnifierLayout::Corner(QPointF point, double factor, QSize enlarged) const {
  const int x = static_cast<int>(point.x() * factor - Half());
  const int y = static_cast<int>(point.y() * factor - Half());
  // Raised again after the upper bound, so a copy smaller than the square starts at its edge.
  return QPoint(std::max(0, Clamp(x, 0, enlarged.width(), side)),
                std::max(0, Clamp(y, 0, enlarged.height(), side)));
}

QPoint MagnifierLayout::Position(QPointF scenePoint, QRectF page) const {
  const int x = static_cast<int>(scenePoint.x() - Half());
  const int y = static_cast<int>(scenePoint.y() - Half());
  return QPoint(
      Clamp(x, static_cast<int>(page.x()), static_cast<int>(page.x() + page.width()), side),
      Clamp(y, static_cast<int>(page.y()), static_cast<int>(page.y() + page.height()), side));
}
