#pragma once

// Paints the page number onto a decoded page, so that it stands upright and scales with the page:
// the number (page index + 1) in bold "Courier" at 1.5 % of the image height (at least 1 point),
// its baseline 10 pixels above the bottom edge, or the font's height below the top edge, its end
// 10 pixels left of the right edge. Nothing is painted on an empty image.

#include <QColor>
#include <QFont>
#include <QPixmap>

#include "app/reader/PageLocation.h"

class PageNumberPainter {
public:
  // The font for an image of that height.
  static QFont NumberFont(int imageHeight);
  static void Paint(QPixmap& image, int pageIndex, const QColor& color,
                    Quorvanta::PageLocation location);
};
