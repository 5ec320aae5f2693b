/*
 * Drives a shown PreviewLabel and checks what it displays and the messages it logs, as gathered by
 * the MessageRecorder. A request to an idle label starts a reader at once; requests made during a
 * read wait, and when the read ends only the newest waiting one starts. A failed read shows
 * "Preview Failed", ShowText drops the image and all requests, and each resize rescales the held
 * image. FinishedReaders lets tests wait for reads whose results are dropped.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "app/widgets/PreviewLabel.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/gui/FinishedReaders.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/MessageRecorder.h"

namespace {

using QuorvantaTest::WaitFor;

class PreviewLabelTest : public ::testing::Test {
protected:
  // Each test starts with the label shown and exposed at 200 by 200, so reads and resizes act on a
  // visible widget and the scaling checks have a fixed size.
  void SetUp() override {
    label.resize(200, 200);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label, 30000));
  }

  // A single-image comic of the given size.
  std::string Comic(const char* name, int width, int height) {
    const std::string path = folder.File(name);
    QuorvantaTest::WriteImageFile(QString::fromStdString(path), width, height, "PNG");
    return path;
  }

  // Messages from the label that start with the given phrase, in the order they were logged.
  QStringList Trace(const char* phrase) const {
    return recorder.MessagesStartingWith(QStringLiteral("PreviewLabel ") + phrase);
  }

  // A read counts as completed once any completion message names the path.
  bool ReadCompleted(const std::string& path) const {
    for (const QString& line : Trace("Read completed for image: "))
      if (line.contains(QString::fromStdString(path)))
        return true;
    return false;
  }

  // The size of the pixmap on screen, which is the scaled copy rather than the held image.
  QSize Shown() const { return label.pixmap().size(); }

  QuorvantaTest::TempDir folder;
  QuorvantaTest::MessageRecorder recorder;
  QuorvantaTest::FinishedReaders readers;
  PreviewLabel label;
};

// The first request starts a reader at once while the second and third wait. When the first
// completes, only the newest waiting request is started; the second is logged as popped past and
// never read.
TEST_F(PreviewLabelTest, OfRequestsArrivingDuringAReadOnlyTheNewestIsRead) {
  const std::string first = Comic("first.png", 100, 200);
  const std::string second = Comic("second.png", 200, 100);
  const std::string third = Comic("third.png", 200, 50);
  label.SetImage(first.c_str(), nullptr);
  label.SetImage(second.c_str(), nullptr);
  label.SetImage(third.c_str(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return ReadCompleted(third); }));
  // 200 by 50 already fits the 200 by 200 label, so it is shown at its own size.
  EXPECT_EQ(Shown(), QSize(200, 50));
  EXPECT_EQ(
      Trace("Setting image: "),
      (QStringList{"PreviewLabel Setting image: " + QString::fromStdString(first) + ", NULL",
                   "PreviewLabel Setting image: " + QString::fromStdString(second) + ", NULL",
                   "PreviewLabel Setting image: " + QString::fromStdString(third) + ", NULL"}));
  EXPECT_EQ(Trace("Read completed for image: "),
            (QStringList{"PreviewLabel Read completed for image: " + QString::fromStdString(first) +
                             ",  with result true",
                         "PreviewLabel Read completed for image: " + QString::fromStdString(third) +
                             ",  with result true"}));
  EXPECT_EQ(
      Trace("Popped past read [Thread] for "),
      QStringList{"PreviewLabel Popped past read [Thread] for " + QString::fromStdString(second)});
  EXPECT_EQ(
      Trace("Starting reader [Thread] for "),
      QStringList{"PreviewLabel Starting reader [Thread] for " + QString::fromStdString(third)});
}

TEST_F(PreviewLabelTest, AnIdleLabelReadsARequestAtOnceAndIsIdleAgainAfterIt) {
  const std::string first = Comic("first.png", 100, 200);
  const std::string second = Comic("second.png", 200, 100);
  label.SetImage(first.c_str(), "Image.png");
  ASSERT_TRUE(WaitFor([&] { return ReadCompleted(first); }));
  EXPECT_EQ(Shown(), QSize(100, 200));
  label.SetImage(second.c_str(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return ReadCompleted(second); }));
  EXPECT_EQ(Shown(), QSize(200, 100));
  EXPECT_TRUE(Trace("Popped past read").isEmpty());
  // The "Starting reader" message belongs only to starts from the waiting queue, so requests to an
  // idle label never log it.
  EXPECT_TRUE(Trace("Starting reader").isEmpty()) << "nothing was started from the queue";
  EXPECT_EQ(Trace("Setting image: ")[0],
            "PreviewLabel Setting image: " + QString::fromStdString(first) + ", Image.png");
}

TEST_F(PreviewLabelTest, AFailedReadShowsTheFailureTextAndForgetsTheOldImage) {
  // An image is set first so the test can see that a failed read drops it.
  label.SetPixmap(QPixmap(50, 50));
  const std::string book = folder.File("book.pdf");
  QuorvantaTest::WriteFile(book, "%PDF");
  label.SetImage(book.c_str(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return ReadCompleted(book); }));
  EXPECT_EQ(label.text(), "Preview Failed");
  EXPECT_TRUE(Trace("Read completed for image: ")[0].endsWith(" with result false"));
  // The held image must stay gone after a failure, or the rescale on this resize would show it
  // again.
  label.resize(300, 300);
  ASSERT_TRUE(WaitFor([&] { return label.size() == QSize(300, 300); })); // the resize arrived
  EXPECT_TRUE(label.pixmap().isNull()) << "a resize must not bring the old image back";
  EXPECT_EQ(label.text(), "Preview Failed");
}

TEST_F(PreviewLabelTest, AFailedReadStartsTheNewestWaitingRequestAtOnce) {
  const std::string missing = folder.File("missing.cbz");
  const std::string skipped = Comic("skipped.png", 200, 100);
  const std::string newest = Comic("newest.png", 100, 200);
  // The read of the missing file fails, which starts the newest waiting request right away; the
  // one between them is never read.
  label.SetImage(missing.c_str(), nullptr);
  label.SetImage(skipped.c_str(), nullptr);
  label.SetImage(newest.c_str(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return ReadCompleted(newest); }));
  EXPECT_EQ(Shown(), QSize(100, 200));
  EXPECT_FALSE(ReadCompleted(skipped));
}

TEST_F(PreviewLabelTest, BytesThatAreNoImageShowNothing) {
  const std::string page = folder.File("page.png");
  QuorvantaTest::WriteFile(page, "not a picture");
  // Undecodable bytes read as a success with a null image, so the label shows no picture and no
  // failure text either.
  label.SetImage(page.c_str(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return ReadCompleted(page); }));
  EXPECT_TRUE(label.pixmap().isNull());
  EXPECT_NE(label.text(), "Preview Failed");
}

TEST_F(PreviewLabelTest, ScalesFromTheHeldImageOnEveryResize) {
  // Height limits here: 800 by 1200 into 200 gives 800*200/1200 = 133.3, shown as 133. At 100 high
  // it is 66 and at 400 high 266. That the 400 case is exact shows each scale starts from the held
  // image, not from the last shown copy.
  label.SetPixmap(QPixmap(800, 1200));
  EXPECT_EQ(Shown(), QSize(133, 200));
  label.resize(100, 100);
  EXPECT_TRUE(WaitFor([&] { return Shown() == QSize(66, 100); })) << Shown().width();
  label.resize(400, 400);
  EXPECT_TRUE(WaitFor([&] { return Shown() == QSize(266, 400); })) << Shown().width();
}

TEST_F(PreviewLabelTest, ShowTextDropsTheImageAndEveryRequest) {
  label.SetPixmap(QPixmap(50, 50));
  const std::string running = Comic("running.png", 100, 200);
  const std::string waiting = Comic("waiting.png", 200, 100);
  // One read runs and one waits when ShowText is called. The running reader still ends, but its
  // result is not shown. A later request is read normally, so the label is idle again.
  label.SetImage(running.c_str(), nullptr);
  label.SetImage(waiting.c_str(), nullptr);
  label.ShowText("No comic selected");
  ASSERT_TRUE(WaitFor([&] { return readers.Count() == 1; })) << "the running read ends";
  EXPECT_EQ(label.text(), "No comic selected");
  EXPECT_TRUE(label.pixmap().isNull());
  EXPECT_FALSE(ReadCompleted(running)) << "the running read's result is dropped";
  EXPECT_FALSE(ReadCompleted(waiting));
  const std::string next = Comic("next.png", 200, 50);
  label.SetImage(next.c_str(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return ReadCompleted(next); }));
  EXPECT_EQ(Shown(), QSize(200, 50));
}

TEST_F(PreviewLabelTest, ALabelDestroyedDuringAReadIsNotReached) {
  const std::string page = Comic("page.png", 300, 300);
  auto reading = std::make_unique<PreviewLabel>();
  // The label is destroyed while its reader runs; the reader still finishes, and no completion is
  // logged for the gone label.
  reading->SetImage(page.c_str(), nullptr);
  reading.reset();
  ASSERT_TRUE(WaitFor([&] { return readers.Count() == 1; }));
  EXPECT_FALSE(ReadCompleted(page));
}

TEST_F(PreviewLabelTest, APressThenReleaseIsOneClick) {
  QSignalSpy clicks(&label, &PreviewLabel::Clicked);
  // A click needs a press followed by a release, with any button. The signal carries the label,
  // and a release after the click does not count again.
  QTest::mouseRelease(&label, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 0) << "a release alone is no click";
  QTest::mousePress(&label, Qt::RightButton);
  QTest::mouseRelease(&label, Qt::RightButton);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0][0].value<PreviewLabel*>(), &label);
  QTest::mouseRelease(&label, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(PreviewLabelTest, PropertiesKeepTheLastValue) {
  // An unset property reads as empty, a later set replaces an earlier one, and UTF-8 bytes come
  // back unchanged.
  EXPECT_EQ(label.GetProperty("page"), "");
  label.SetProperty("page", "1");
  label.SetProperty("page", "2");
  label.SetProperty("name", "Ca\xc3\xa7\xc3\xa3o");
  EXPECT_EQ(label.GetProperty("page"), "2");
  EXPECT_EQ(label.GetProperty("name"), "Ca\xc3\xa7\xc3\xa3o");
}

} // namespace
