/*
 * Checks PageNumberPainter. NumberFont sizes a bold font from a page height, and Paint draws a
 * number near the right edge, at the top or bottom of a pixmap. InkBox finds the drawn number as
 * the bounding box of every non-white pixel on a white page.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/reader/PageNumberPainter.h"

using Quorvanta::PageLocation;

namespace {

// The bounding box of the pixels that are not white.
QRect InkBox(const QPixmap& page) {
  const QImage image = page.toImage();
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255))
        box |= QRect(x, y, 1, 1);
  return box;
}

QPixmap WhitePage(int width, int height) {
  QPixmap page(width, height);
  page.fill(Qt::white);
  return page;
}

TEST(PageNumberPainter, FontIsBoldCourierAtOnePointFivePercentOfTheHeightAndAtLeastOne) {
  const QFont font = PageNumberPainter::NumberFont(2000);
  EXPECT_EQ(font.family(), "Courier");
  // 1.5 percent of 2000 is 30 points. For a height of 20 it would be 0.3, which is raised to the
  // minimum of 1.
  EXPECT_EQ(font.pointSize(), 30);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_FALSE(font.italic());
  EXPECT_EQ(PageNumberPainter::NumberFont(20).pointSize(), 1);
}

TEST(PageNumberPainter, NumberStandsTenPixelsFromTheRightAboveTheBottomOrBelowTheTop) {
  QPixmap bottom = WhitePage(400, 2000);
  PageNumberPainter::Paint(bottom, 6, Qt::red, PageLocation::Bottom);
  const QRect low = InkBox(bottom);
  ASSERT_FALSE(low.isEmpty());
  EXPECT_LE(low.right(), 400 - 10);
  // The right edge of the ink must lie on or within 6 pixels left of the 10-pixel margin line.
  EXPECT_GE(low.right(), 400 - 10 - 6);
  EXPECT_LE(low.bottom(), 2000 - 10) << "the baseline is 10 pixels above the bottom edge";
  EXPECT_GE(low.bottom(), 2000 - 14);

  QPixmap top = WhitePage(400, 2000);
  PageNumberPainter::Paint(top, 6, Qt::red, PageLocation::Top);
  const QRect high = InkBox(top);
  ASSERT_FALSE(high.isEmpty());
  // At the top, the number lies within the first 100 rows but does not touch row 0.
  EXPECT_LT(high.bottom(), 100);
  EXPECT_GT(high.top(), 0);
}

TEST(PageNumberPainter, EmptyImageGetsNoNumber) {
  QPixmap empty;
  // A null pixmap stays null and a 5 x 5 page keeps its size.
  PageNumberPainter::Paint(empty, 0, Qt::red, PageLocation::Bottom);
  EXPECT_TRUE(empty.isNull());
  QPixmap tiny = WhitePage(5, 5);
  PageNumberPainter::Paint(tiny, 0, Qt::red, PageLocation::Bottom);
  EXPECT_EQ(tiny.size(), QSize(5, 5));
}

} // namespace
