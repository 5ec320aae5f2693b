/*
 * Compares MagnifierSquare::Render, which cuts a square of a given side at a corner of the page as
 * if the page were enlarged to a given size, with the result of smoothly scaling the whole page
 * and copying that square. A gradient page gives each position its own colour, so a misplaced or
 * misscaled square shows up. LargestDifference reports the worst channel gap over all pixels.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/reader/MagnifierSquare.h"

namespace {

QPixmap Gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
  return QPixmap::fromImage(image);
}

// The largest difference of a colour channel between two images of the same size.
int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

TEST(MagnifierSquare, LooksLikeTheSquareCutFromTheWholeEnlargedPage) {
  const QPixmap page = Gradient(120, 180);
  const QSize enlarged(240, 360);
  const QPixmap whole = page.scaled(enlarged, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (const QPoint corner : {QPoint(0, 0), QPoint(57, 133), QPoint(160, 280)}) {
    const QPixmap square = MagnifierSquare::Render(page, enlarged, corner, 80);
    ASSERT_EQ(square.size(), QSize(80, 80));
    // A gap of up to 6 per channel is tolerated between the two ways of scaling.
    EXPECT_LE(
        LargestDifference(square.toImage(), whole.copy(QRect(corner, QSize(80, 80))).toImage()), 6)
        << corner.x() << "," << corner.y();
  }
}

TEST(MagnifierSquare, IsBlackWhereTheEnlargedPageEnds) {
  const QImage square =
      MagnifierSquare::Render(Gradient(10, 200), QSize(20, 400), QPoint(0, 100), 50).toImage();
  EXPECT_EQ(square.size(), QSize(50, 50));
  EXPECT_NE(square.pixel(10, 10), qRgb(0, 0, 0));
  // The 10 x 200 page enlarged to 20 x 400 ends at x = 20. Column 30 of the square lies past that
  // edge and is black, while column 10 still shows the page.
  EXPECT_EQ(square.pixel(30, 10), qRgb(0, 0, 0));
  // A null page still yields a square of the requested side.
  EXPECT_EQ(MagnifierSquare::Render(QPixmap(), QSize(20, 20), QPoint(), 8).size(), QSize(8, 8));
}

} // namespace
