/*
 * Places squares by arithmetic on the page count, side and spacing, centring the column vertically
 * when it is shorter than the area.
 */
#include "app/reader/StripGeometry.h"

#include <algorithm>

int StripGeometry::ContentHeight() const {
  return pages > 0 ? pages * side + (pages - 1) * Spacing : 0;
}

int StripGeometry::Offset(QSize area) const {
  return std::max(0, (area.height() - ContentHeight()) / 2);
}

QRect StripGeometry::Square(int page, QSize area) const {
  const int x = std::max(0, (area.width() - side) / 2);
  return QRect(x, Offset(area) + page * (side + Spacing), side, side);
}

std::pair<int, int> StripGeometry::PagesNear(int top, int bottom, QSize area, int around) const {
  const int pitch = side + Spacing;
  const int offset = Offset(area);
  const int first = std::max(0, (top - offset) / pitch - around);
  // With side 100, offset 0 and no widening, rows [0, 210) give pages [0, 3): 210 / 105 + 1 = 3.
  const int last = std::min(pages, std::max(0, (bottom - offset) / pitch + 1 + around));
  return {std::min(first, last), last};
}
