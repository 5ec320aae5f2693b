#pragma once

// Geometry of the magnifier square, without widgets: its side from the scene's height, the corner
// of the area copied from the enlarged page and the square's place in the scene. The copied area
// always starts inside the enlarged page (never at a negative corner), even when the enlarged
// page is narrower or lower than the square; the square is kept inside the page under the cursor.

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

class MagnifierLayout {
public:
  // `sceneHeight` is the height of the scene rectangle: the side is a quarter of it.
  explicit MagnifierLayout(double sceneHeight);

  int Side() const { return side; }
  int Half() const { return side / 2; }

  // The corner, in the enlarged copy of `enlarged` size, of the square around `point` (a point of
  // the source page) enlarged by `factor`.
  QPoint Corner(QPointF point, double factor, QSize enlarged) const;
  // The square's position in the scene for the cursor at `scenePoint` over the page item whose
  // position and extent (its image size times its own scale) is `page`.
  QPoint Position(QPointF scenePoint, QRectF page) const;

private:
  int side;
};
