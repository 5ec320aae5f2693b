/*
 * Tests PageImagePool, which decodes page bytes into pixmaps through pixel buffers it hands out
 * and takes back, and which rotates pages by quarter turns. Decoded images are compared with a
 * plain QImageReader read. Reuse shows when the same pixel address comes back after a pixmap is
 * dropped. Other tests check the byte bound on kept buffers, the reader's allocation limit and
 * null results for bad input.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

#include "app/reader/PageImagePool.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

QImage Reference(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  return QImageReader(&buffer).read();
}

TEST(PageImagePool, DecodesLikeTheImageReaderAndReusesReleasedBuffers) {
  const QByteArray jpeg = QuorvantaTest::MakeImageBytes(1200, 900, "JPG", 90);
  const QByteArray png = QuorvantaTest::MakeImageBytes(1200, 900, "PNG");
  EXPECT_EQ(PageImagePool::Decode(png).toImage(),
            Reference(png).convertToFormat(QImage::Format_RGB32));
  const uchar* first = nullptr;
  {
    const QPixmap page = PageImagePool::Decode(jpeg);
    EXPECT_EQ(page.toImage(), Reference(jpeg));
    // Only the address is kept. The pixmap dies at the closing brace, which returns its buffer to
    // the pool for the next decode of the same size.
    first = page.toImage().constBits();
  }
  const QPixmap again = PageImagePool::Decode(jpeg);
  EXPECT_EQ(again.toImage().constBits(), first) << "the released buffer is decoded into again";
  EXPECT_EQ(again.toImage(), Reference(jpeg));
}

TEST(PageImagePool, UndecodableAndOversizedBytesGiveNullPixmaps) {
  EXPECT_TRUE(PageImagePool::Decode("not an image").isNull());
  EXPECT_TRUE(PageImagePool::Decode(QByteArray()).isNull());
  // A PNG header that declares 20000 x 20000 pixels, over the toolkit's allocation limit: no
  // buffer is handed out for it and the reader refuses it.
  QByteArray huge = QuorvantaTest::MakeImageBytes(8, 8, "PNG");
  const char size[8] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20};
  huge.replace(16, 8, QByteArray(size, 8));
  EXPECT_TRUE(PageImagePool::Decode(huge).isNull());
}

TEST(PageImagePool, KeepsAtMost256MiBOfReleasedBuffersAndReleasesThemAll) {
  constexpr std::size_t MiB = std::size_t(1) << 20;
  // Empties the pool first, because earlier tests in the same process may have left buffers in it.
  PageImagePool::Release();
  {
    // Three 100 MiB pages (never touched, so they cost address space only).
    std::vector<QImage> pages;
    for (int i = 0; i < 3; ++i)
      pages.push_back(PageImagePool::Acquire(QSize(5120, 5120), QImage::Format_RGB32));
    for (const QImage& page : pages)
      ASSERT_FALSE(page.isNull());
  }
  // As the buffers come back, two fit under the 256 MiB bound, but the third would make 300 MiB,
  // so it is freed.
  EXPECT_EQ(PageImagePool::FreeBytes(), 200 * MiB) << "the third did not fit beside two";
  { const QImage larger = PageImagePool::Acquire(QSize(9000, 8000), QImage::Format_RGB32); }
  EXPECT_EQ(PageImagePool::FreeBytes(), 200 * MiB) << "a buffer over the bound alone is freed";
  PageImagePool::Release();
  EXPECT_EQ(PageImagePool::FreeBytes(), 0u);
}

TEST(PageImagePool, TheDecodeLimitIsTheEntryCap) {
  EXPECT_EQ(QImageReader::allocationLimit(), 256);
  // 6000 x 9000 x 4 is 216,000,000 bytes, under 256 << 20 = 268,435,456.
  EXPECT_LE(qint64(6000) * 9000 * 4, qint64(QImageReader::allocationLimit()) << 20)
      << "a 6000 x 9000 scan fits";
}

TEST(PageImagePool, QuarterTurnsEqualTheToolkitsRotation) {
  // Small pages turn on one thread, large ones in bands on several.
  for (const QSize size : {QSize(30, 20), QSize(1300, 900)}) {
    const QByteArray png = QuorvantaTest::MakeImageBytes(size.width(), size.height(), "PNG");
    const QPixmap page = PageImagePool::Decode(png);
    for (int turns : {1, 2, 3}) {
      const QImage expected =
          page.toImage().transformed(QTransform().rotate(90.0 * turns), Qt::SmoothTransformation);
      EXPECT_EQ(PageImagePool::Rotate(page, turns).toImage().convertToFormat(expected.format()),
                expected)
          << size.width() << "x" << size.height() << " turned " << turns;
    }
    // Counts of 0 and 7 both return the input pixmap itself, with an unchanged cacheKey.
    EXPECT_EQ(PageImagePool::Rotate(page, 0).cacheKey(), page.cacheKey());
    EXPECT_EQ(PageImagePool::Rotate(page, 7).cacheKey(), page.cacheKey());
  }
  EXPECT_TRUE(PageImagePool::Rotate(QPixmap(), 1).isNull());
}

} // namespace
