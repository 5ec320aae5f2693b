/*
 * Tests the comic's thumbnail strip. Each comic is a zip archive of generated images. A strip must
 * make one captioned, fixed-size label per page and fill thumbnails from the top in page order. It
 * must highlight the current page or pair, and follow the thumbnail size and background colour
 * from the shared Configuration. For a long comic it must keep labels only near the visible rows.
 * The Configuration is reset before and after each test because the strip reads it while running,
 * and tests that queue reads wait for PendingReads to reach zero.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>

#include "app/reader/BrowserContent.h"
#include "app/reader/DescribedPreviewLabel.h"
#include "app/settings/Configuration.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Numbering from 1000 gives every name four digits up to 9000 pages, so page i is always
// page(1000+i).jpg; the long-comic test relies on this for page 2500. Each page is the same
// 200x300 JPEG.
std::string BuildComic(const QuorvantaTest::TempDir& dir, int pages) {
  std::vector<QuorvantaTest::ZipEntry> entries;
  const std::string jpeg = QuorvantaTest::MakeImageBytes(200, 300, "JPG").toStdString();
  for (int i = 0; i < pages; ++i)
    entries.push_back({"page" + std::to_string(1000 + i) + ".jpg", jpeg});
  const std::string path = dir.File("strip.cbz");
  QuorvantaTest::BuildZip(path, entries);
  return path;
}

// The caption and the thumbnail are child QLabels found by their object names, labelName and
// labelImage.
QString Caption(DescribedPreviewLabel* label) {
  return label->findChild<QLabel*>("labelName")->text();
}

bool HasThumbnail(DescribedPreviewLabel* label) {
  const QLabel* image = label->findChild<QLabel*>("labelImage");
  return !image->pixmap().isNull();
}

class BrowserContentTest : public testing::Test {
protected:
  void SetUp() override { Configuration::Instance().RestoreDefaults(false); }
  void TearDown() override { Configuration::Instance().RestoreDefaults(false); }

  // Waits until every queued thumbnail is read: thousands of pages take minutes on a busy machine
  // with the sanitizers, and a read still running when the test ends would outlive it.
  bool AllRead(BrowserContent& strip) {
    return QuorvantaTest::WaitFor([&] { return strip.PendingReads() == 0; }, 300000);
  }

  QuorvantaTest::TempDir dir;
};

TEST_F(BrowserContentTest, OneCaptionedLabelPerPageFilledInPageOrder) {
  BrowserContent strip;
  strip.SetComicPath(BuildComic(dir, 120).c_str());
  // The width follows the thumbnail size before the strip is shown: the default 150 plus 40 gives
  // 190, and 100 gives 140 further down.
  EXPECT_EQ(strip.width(), 190);
  strip.show();
  ASSERT_EQ(strip.Labels().size(), 120u);
  // Labels maps each zero-based page to its label, while captions and the Text property count from
  // one.
  for (const auto& [page, label] : strip.Labels()) {
    EXPECT_EQ(Caption(label), QString::number(page + 1));
    EXPECT_EQ(label->GetProperty("Page"), std::to_string(page));
    EXPECT_EQ(label->GetProperty("Text"), std::to_string(page + 1));
    EXPECT_EQ(label->size(), QSize(150, 150));
  }
  ASSERT_TRUE(QuorvantaTest::WaitFor([&] { return HasThumbnail(strip.Labels().at(0)); }));
  // Once the first thumbnail is in, the last must still be empty, because reads go from the top in
  // page order.
  EXPECT_FALSE(HasThumbnail(strip.Labels().at(119))) << "read one after another from the top";
  ASSERT_TRUE(AllRead(strip));
  EXPECT_TRUE(HasThumbnail(strip.Labels().at(119)));

  QSignalSpy selected(&strip, &BrowserContent::PageSelected);
  // Calling PreviewClicked directly stands for a click; the strip must emit the zero-based page of
  // that label.
  strip.PreviewClicked(strip.Labels().at(6));
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.at(0).at(0).toInt(), 6) << "the label captioned 7";
}

TEST_F(BrowserContentTest, HighlightCoversThePageOrThePair) {
  BrowserContent strip;
  strip.SetComicPath(BuildComic(dir, 5).c_str());
  strip.Populate();
  auto highlighted = [&] {
    std::vector<int> pages;
    for (const auto& [page, label] : strip.Labels())
      if (!label->styleSheet().isEmpty())
        pages.push_back(page);
    return pages;
  };
  // With true the page and the next one are highlighted, with false only the page; at the last of
  // five pages only that page is highlighted.
  strip.SetCurrentPage(2, true);
  EXPECT_EQ(highlighted(), (std::vector<int>{2, 3}));
  EXPECT_EQ(strip.Labels().at(2)->styleSheet(),
            "DescribedPreviewLabel { border: 3px solid green; }");
  strip.SetCurrentPage(2, false);
  EXPECT_EQ(highlighted(), (std::vector<int>{2}));
  strip.SetCurrentPage(4, true);
  EXPECT_EQ(highlighted(), (std::vector<int>{4}));
  EXPECT_TRUE(AllRead(strip));
}

TEST_F(BrowserContentTest, SizeChangeWhileReadingQueuesEveryPageAgainBehindThePending) {
  BrowserContent strip;
  strip.SetComicPath(BuildComic(dir, 30).c_str());
  Configuration::Instance().SetThumbnailSize(100);
  EXPECT_EQ(strip.width(), 140) << "before the strip was shown only its width follows";
  EXPECT_TRUE(strip.Labels().empty());

  strip.Populate();
  const int pending = strip.PendingReads();
  ASSERT_GT(pending, 0);
  Configuration::Instance().SetThumbnailSize(100);
  EXPECT_EQ(strip.PendingReads(), pending) << "the size it already has changes nothing";
  Configuration::Instance().SetThumbnailSize(200);
  // A real size change queues all 30 pages again behind those still pending and resizes the labels
  // at once.
  EXPECT_EQ(strip.PendingReads(), pending + 30);
  EXPECT_EQ(strip.Labels().at(0)->size(), QSize(200, 200));
  EXPECT_EQ(Caption(strip.Labels().at(29)), "30");
  ASSERT_TRUE(AllRead(strip));
  const QLabel* image = strip.Labels().at(29)->findChild<QLabel*>("labelImage");
  // Thumbnails read after the change fit within the new 200-pixel size.
  EXPECT_LE(image->pixmap().height(), 200);
}

TEST_F(BrowserContentTest, UnreadableComicGivesAnEmptyStripListedOnce) {
  BrowserContent strip;
  const std::string path = dir.File("later.cbz");
  // When first shown the file is not an archive; showing the strip again after it becomes one
  // still lists nothing.
  QuorvantaTest::WriteFile(path, "not yet an archive");
  strip.SetComicPath(path.c_str());
  strip.show();
  EXPECT_TRUE(strip.Labels().empty());
  strip.hide();
  QuorvantaTest::BuildZip(path,
                          {{"a.png", QuorvantaTest::MakeImageBytes(20, 30, "PNG").toStdString()}});
  strip.show();
  EXPECT_TRUE(strip.Labels().empty()) << "not listed again";
  EXPECT_EQ(strip.PendingReads(), 0);
}

TEST_F(BrowserContentTest, UndecodablePagesShowTheLabelsPlaceholder) {
  const std::string png = QuorvantaTest::MakeImageBytes(20, 30, "PNG").toStdString();
  const std::string path = dir.File("mixed.cbz");
  // The second entry is not an image and the third holds an oversized BMP header; both must fail
  // to decode while their neighbours load.
  QuorvantaTest::BuildZip(path, {{"a.png", png},
                                 {"b.png", "not an image"},
                                 {"c.bmp", QuorvantaTest::OversizedBmpHeader().toStdString()},
                                 {"d.png", png}});
  BrowserContent strip;
  strip.SetComicPath(path.c_str());
  strip.show();
  ASSERT_TRUE(AllRead(strip));
  const auto text = [&](int page) {
    return strip.Labels().at(page)->findChild<QLabel*>("labelImage")->text();
  };
  for (const int page : {0, 3})
    EXPECT_TRUE(HasThumbnail(strip.Labels().at(page))) << page;
  for (const int page : {1, 2}) {
    EXPECT_FALSE(HasThumbnail(strip.Labels().at(page))) << page;
    EXPECT_EQ(text(page), QStringLiteral("No Image")) << page;
  }
}

TEST_F(BrowserContentTest, ALongComicHasLabelsOnlyNearTheVisibleRowsPlacedAsABoxPlacesThem) {
  BrowserContent strip;
  strip.SetComicPath(BuildComic(dir, 3000).c_str());
  // 600 rows of height with the default 190 width.
  strip.resize(190, 600);
  strip.show();
  const auto& labels = strip.Labels();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.begin()->first, 0);
  // Each page takes 155 rows, a 150 label plus a 5 gap, so the content is 3000 times 155 high
  // without the gap after the last page; each label's x of 20 centres 150 in 190.
  EXPECT_LE(labels.size(), 4u + 1 + BrowserContent::LabelsAround) << "600 rows show 4 squares";
  EXPECT_EQ(strip.widget()->height(), 3000 * 155 - 5);
  for (const int page : {0, 1, 100})
    EXPECT_EQ(labels.at(page)->geometry(), QRect(20, page * 155, 150, 150)) << page;

  // Jumping far ahead drops the labels near the top, makes labels around 2500 and 2501 and scrolls
  // 2500 into view.
  strip.SetCurrentPage(2500, true);
  ASSERT_TRUE(labels.count(2500) && labels.count(2501));
  EXPECT_FALSE(labels.count(0)) << "labels far above were dropped";
  EXPECT_FALSE(labels.at(2500)->styleSheet().isEmpty());
  EXPECT_FALSE(labels.at(2501)->styleSheet().isEmpty());
  EXPECT_EQ(Caption(labels.at(2500)), "2501");
  EXPECT_EQ(labels.at(2500)->GetProperty("File"), "page3500.jpg");
  const QRect visible(QPoint(0, strip.verticalScrollBar()->value()), strip.viewport()->size());
  EXPECT_TRUE(visible.contains(labels.at(2500)->geometry())) << "scrolled into view";
  ASSERT_TRUE(QuorvantaTest::WaitFor([&] { return HasThumbnail(labels.at(2500)); }))
      << "the reads of dropped labels are skipped";
  // The label now at the top of the map is still unread, because visible labels are read before
  // the rest.
  EXPECT_FALSE(HasThumbnail(labels.begin()->second)) << "visible labels are read first";

  strip.verticalScrollBar()->setValue(0);
  ASSERT_TRUE(labels.count(0));
  // Label 0 is made again after scrolling back, without a highlight, since the current page was
  // still 2500.
  EXPECT_TRUE(labels.at(0)->styleSheet().isEmpty());
  strip.SetCurrentPage(0, false);
  EXPECT_FALSE(labels.at(0)->styleSheet().isEmpty()) << "highlighted when made again";
  EXPECT_TRUE(AllRead(strip));
}

TEST_F(BrowserContentTest, BackgroundColourRecoloursWithContrastingText) {
  BrowserContent strip;
  Configuration::Instance().SetBackcolor("#FFFFFF");
  // The text colour contrasts with the background: black on white, white on the dark colour.
  EXPECT_EQ(strip.widget()->styleSheet(), "background-color: #FFFFFF; color: #000000");
  Configuration::Instance().SetBackcolor("#000040");
  EXPECT_EQ(strip.widget()->styleSheet(), "background-color: #000040; color: #FFFFFF");
}

} // namespace
