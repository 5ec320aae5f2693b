#pragma once

// The picture inside the magnifier square, rendered from the page region it shows only: the
// square of `side` pixels at `corner` of the page as if the page were enlarged to `enlarged`
// pixels (aspect ratio ignored, smooth filtering). No enlarged copy of the page is made, so a
// square costs side × side pixels whatever the page's size. Where the enlarged page ends before
// the square does, the square is black (transparent for a page with alpha). GUI thread only.

#include <QPixmap>
#include <QPoint>
#include <QSize>

class MagnifierSquare {
public:
  static QPixmap Render(const QPixmap& page, QSize enlarged, QPoint corner, int side);
};
