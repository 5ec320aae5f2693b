#pragma once

// Where the thumbnail strip places its squares, without widgets: one square of `side` pixels per
// page, 5 pixels apart, centred in the content area the way a centred vertical box places them.
// Everything is O(1), so a strip of any length costs only the squares near the visible rows.

#include <utility>

#include <QRect>
#include <QSize>

class StripGeometry {
public:
  static constexpr int Spacing = 5;

  StripGeometry(int pages, int side) : pages(pages), side(side) {}

  // The height all squares need: 0 without pages.
  int ContentHeight() const;
  // The square of `page` in a content area of `area` size.
  QRect Square(int page, QSize area) const;
  // The pages [first, last) whose squares meet the rows [top, bottom) of the area, widened by
  // `around` pages on either side and kept within the pages.
  std::pair<int, int> PagesNear(int top, int bottom, QSize area, int around) const;

private:
  int Offset(QSize area) const;

  int pages;
  int side;
};
