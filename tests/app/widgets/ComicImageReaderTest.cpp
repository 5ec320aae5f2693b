/*
 * Runs ComicImageReader threads on archives and image files built in a temporary folder and checks
 * what each delivers through ReadComplete. Read starts one reader and waits until its result has
 * arrived and the reader object is gone. It keeps the delivered image, whose deletion falls to the
 * receiver. The cases cover page order, a named entry, shrinking within maxima, failures,
 * undecodable bytes and a receiver that is gone.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QThread>

#include "app/widgets/ComicImageReader.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

using QuorvantaTest::MakeImageBytes;

// Encoded image bytes of the given size, as a string ready to be an archive entry or file content.
std::string Image(int width, int height, const char* format = "PNG") {
  return MakeImageBytes(width, height, format).toStdString();
}

// What one ReadComplete delivered; the image sits in a unique_ptr because the receiving slot takes
// ownership of it.
struct Result {
  bool success = false;
  std::unique_ptr<QImage> image;
  std::string filePath;
  std::string imageName;
  bool onGuiThread = false;
};

// Runs one reader to its end: its result has arrived and the reader has deleted itself.
Result Read(const std::string& path, const char* entry, int maxWidth, int maxHeight) {
  auto* reader = new ComicImageReader(path.c_str(), entry, maxWidth, maxHeight);
  QPointer<ComicImageReader> watched(reader);
  std::optional<Result> result;
  QObject::connect(reader, &ComicImageReader::ReadComplete,
                   [&](ComicImageReader* sender, bool success, QImage* image) {
                     result.emplace();
                     result->success = success;
                     result->image.reset(image);
                     result->filePath = sender->FilePath();
                     result->imageName = sender->ImageName();
                     // Recorded because the first test expects the slot to run on the GUI thread,
                     // not on the reader's thread.
                     result->onGuiThread = QThread::currentThread() == qApp->thread();
                   });
  reader->start(QThread::InheritPriority);
  EXPECT_TRUE(QuorvantaTest::WaitFor([&] { return result && watched.isNull(); }))
      << "no result, or the reader was not deleted";
  return result ? std::move(*result) : Result{};
}

class ComicImageReaderTest : public ::testing::Test {
protected:
  QuorvantaTest::TempDir folder;
};

TEST_F(ComicImageReaderTest, WithoutAnEntryNameReadsTheFirstPageInPageOrder) {
  const std::string comic = folder.File("comic.cbz");
  QuorvantaTest::BuildZip(
      comic, {{"b.png", Image(20, 10)}, {"notes.txt", "text"}, {"A.png", Image(30, 10)}});
  // Of "b.png", "notes.txt" and "A.png", the 30 by 10 "A.png" comes back: the text entry is
  // skipped, and "A.png" ranks first though written last. The name stays empty when none was
  // given.
  const Result result = Read(comic, nullptr, -1, -1);
  EXPECT_TRUE(result.success);
  ASSERT_TRUE(result.image);
  EXPECT_EQ(result.image->size(), QSize(30, 10));
  EXPECT_EQ(result.filePath, comic);
  EXPECT_EQ(result.imageName, "");
  EXPECT_TRUE(result.onGuiThread);
}

TEST_F(ComicImageReaderTest, ReadsTheNamedEntry) {
  const std::string comic = folder.File("comic.cbz");
  QuorvantaTest::BuildZip(comic, {{"A.png", Image(30, 10)}, {"b.png", Image(20, 10)}});
  const Result result = Read(comic, "b.png", -1, -1);
  ASSERT_TRUE(result.image);
  EXPECT_EQ(result.image->size(), QSize(20, 10));
  EXPECT_EQ(result.imageName, "b.png");
}

TEST_F(ComicImageReaderTest, ShrinksToFitTheMaximaButNeverEnlarges) {
  struct Case {
    int width, height;
    const char* format;
    int maxWidth, maxHeight;
    QSize expected;
  };
  // Scaling happens only when both maxima are positive, and then the smaller ratio applies to both
  // sides, so 10000 by 20 into 150 uses 150/10000 = 0.015 for the height too. An image already
  // inside keeps its size.
  const Case cases[] = {
      {1200, 1600, "JPG", 150, 150, {112, 150}}, // factor 0.09375, 112.5 truncated
      {1200, 1600, "PNG", 150, 150, {112, 150}},
      {100, 80, "PNG", 150, 150, {100, 80}},
      {1200, 1600, "PNG", 0, 150, {1200, 1600}},
      {1200, 1600, "PNG", 150, -1, {1200, 1600}},
      {1200, 1600, "PNG", -1, -1, {1200, 1600}},
      {10000, 20, "PNG", 150, 150, {150, 1}}, // never below one pixel
  };
  for (const Case& c : cases) {
    // Plain image files rather than archives, named after the format's first letter, are read as
    // single pages.
    const std::string comic =
        folder.File(std::string("page.") + (c.format[0] == 'J' ? "jpg" : "png"));
    QuorvantaTest::WriteImageFile(QString::fromStdString(comic), c.width, c.height, c.format);
    const Result result = Read(comic, nullptr, c.maxWidth, c.maxHeight);
    ASSERT_TRUE(result.success && result.image) << comic;
    EXPECT_EQ(result.image->size(), c.expected) << c.width << "x" << c.height << " " << c.format
                                                << " into " << c.maxWidth << "x" << c.maxHeight;
  }
}

TEST_F(ComicImageReaderTest, EveryFailureGivesNoSuccessAndNoImage) {
  QuorvantaTest::WriteFile(folder.File("book.pdf"), Image(10, 10));
  QuorvantaTest::WriteFile(folder.File("damaged.cbz"), "PK\3\4 this is no zip archive");
  QuorvantaTest::BuildZip(folder.File("text.cbz"), {{"notes.txt", "no pages"}});
  // An unsupported extension even with image content, missing archive and image files, bytes with
  // only a zip signature, and an archive without pages all fail with no image.
  for (const char* name : {"book.pdf", "missing.cbz", "missing.png", "damaged.cbz", "text.cbz"}) {
    const Result result = Read(folder.File(name), nullptr, 150, 150);
    EXPECT_FALSE(result.success) << name;
    EXPECT_FALSE(result.image) << name;
  }
  const Result missingEntry = Read(folder.File("text.cbz"), "page.png", -1, -1);
  EXPECT_FALSE(missingEntry.success);
}

TEST_F(ComicImageReaderTest, BytesThatDoNotDecodeGiveSuccessAndANullImage) {
  const std::string comic = folder.File("comic.cbz");
  QuorvantaTest::BuildZip(comic, {{"a.jpg", "not a picture at all"},
                                  {"b.bmp", QuorvantaTest::OversizedBmpHeader().toStdString()}});
  for (const char* entry : {"a.jpg", "b.bmp"}) {
    for (const int max : {-1, 150}) {
      // Undecodable bytes still count as a successful read and deliver a null QImage, with or
      // without scaling.
      const Result result = Read(comic, entry, max, max);
      EXPECT_TRUE(result.success) << entry;
      ASSERT_TRUE(result.image) << entry;
      EXPECT_TRUE(result.image->isNull()) << entry << " at " << max;
    }
  }
}

// Under the leak checker this also shows that the undelivered image is freed.
TEST_F(ComicImageReaderTest, AResultWhoseReceiverIsGoneIsFreedWithTheReader) {
  const std::string comic = folder.File("page.png");
  QuorvantaTest::WriteImageFile(QString::fromStdString(comic), 400, 400, "PNG");
  auto receiver = std::make_unique<QObject>();
  bool delivered = false;
  auto* reader = new ComicImageReader(comic.c_str(), nullptr, -1, -1);
  QPointer<ComicImageReader> watched(reader);
  QObject::connect(reader, &ComicImageReader::ReadComplete, receiver.get(),
                   [&](ComicImageReader*, bool, QImage* image) {
                     delivered = true;
                     delete image;
                   });
  reader->start(QThread::InheritPriority);
  // The receiver is destroyed right after the start, which removes its connection, so the result
  // is never delivered while the reader still deletes itself.
  receiver.reset();
  EXPECT_TRUE(QuorvantaTest::WaitFor([&] { return watched.isNull(); }));
  EXPECT_FALSE(delivered);
}

} // namespace
