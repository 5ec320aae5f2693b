#include <gtest/gtest.h>

#include "app/reader/MagnifierLayout.h"

namespace {

TEST(MagnifierLayout, SquareIsAQuarterOfTheSceneHeightCentredOnTheCursor) {
  const MagnifierLayout layout(1500);
  EXPECT_EQ(layout.Side(), 375);
  EXPECT_EQ(layout.Half(), 187);
  // Cursor at (500, 700) on a 1000 x 1500 page: the square starts 187 up and left of it.
  EXPECT_EQ(layout.Position({500, 700}, QRectF(0, 0, 1000, 1500)), QPoint(313, 513));
  // The copied area is around the doubled point.
  EXPECT_EQ(layout.Corner({500, 700}, 2, {2000, 3000}), QPoint(813, 1213));
}

TEST(MagnifierLayout, CornerAndPositionStayInsideThePage) {
  const MagnifierLayout layout(1500);
  struct {
    QPointF point;
    QSize enlarged;
    QPoint corner;
  } corners[] = {
      {{10, 10}, {2000, 3000}, {0, 0}},          // near the top-left corner
      {{995, 1495}, {2000, 3000}, {1625, 2625}}, // near the bottom-right corner
      // Enlarged copy narrower and lower than the square: the corner stays at 0, never negative.
      {{50, 60}, {200, 300}, {0, 0}},
      {{150, 100}, {300, 2000}, {0, 13}},
  };
  for (const auto& c : corners) {
    const QPoint corner = layout.Corner(c.point, 2, c.enlarged);
    EXPECT_EQ(corner, c.corner) << c.point.x() << "," << c.point.y();
    EXPECT_GE(corner.x(), 0);
    EXPECT_GE(corner.y(), 0);
  }
  // The second page stands at x = 1000: its square is kept to its left and bottom edges.
  EXPECT_EQ(layout.Position({1010, 1490}, QRectF(1000, 0, 1000, 1500)), QPoint(1000, 1125));
}

TEST(MagnifierLayout, LowSceneGivesSmallSquare) {
  EXPECT_EQ(MagnifierLayout(20).Side(), 5);
  EXPECT_EQ(MagnifierLayout(3).Side(), 0);
}

} // namespace
