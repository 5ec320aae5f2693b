/*
 * Checks that MagnifierCache::Enlarged keeps one scaled copy for each slot, Left and Right, and
 * returns that same copy while the same page pixmap and size are asked for. Equal cacheKey values
 * show reuse. A slot filled for one side leaves the other slot's copy untouched.
 */
#include <gtest/gtest.h>

#include <QPixmap>

#include "app/reader/MagnifierCache.h"

namespace {

QPixmap Page(QColor color) {
  QPixmap page(40, 60);
  page.fill(color);
  return page;
}

TEST(MagnifierCache, MakesTheEnlargedCopyOncePerPageImageAndSlot) {
  const QPixmap left = Page(Qt::red);
  const QPixmap right = Page(Qt::blue);
  const qint64 first = MagnifierCache::Enlarged(MagnifierCache::Left, left, {80, 120}).cacheKey();
  EXPECT_EQ(MagnifierCache::Enlarged(MagnifierCache::Left, left, {80, 120}).cacheKey(), first)
      << "the same image again costs nothing";
  const QPixmap& other = MagnifierCache::Enlarged(MagnifierCache::Right, right, {80, 120});
  EXPECT_EQ(other.toImage().pixelColor(10, 10), QColor(Qt::blue));
  EXPECT_EQ(MagnifierCache::Enlarged(MagnifierCache::Left, left, {80, 120}).cacheKey(), first)
      << "the slots are independent";

  const QPixmap& replaced =
      MagnifierCache::Enlarged(MagnifierCache::Left, Page(Qt::red), {80, 120});
  // Page(Qt::red) is a new QPixmap with its own cacheKey, so the slot is rebuilt even though its
  // pixels equal those of left.
  EXPECT_NE(replaced.cacheKey(), first) << "a new page image of the same look is another image";
  EXPECT_EQ(MagnifierCache::Enlarged(MagnifierCache::Left, right, {20, 30}).size(), QSize(20, 30));
}

} // namespace
