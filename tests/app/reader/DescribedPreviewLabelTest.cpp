/*
 * Checks the form built for DescribedPreviewLabel: a vertical layout with an image label above a
 * caption label, property and pixmap calls passed on to the image, UTF-8 captions, a Clicked
 * signal that carries the whole widget, and style sheets that select it by class name. The fixture
 * finds both child labels by object name, so a renamed child in the form breaks every lookup here.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/reader/DescribedPreviewLabel.h"
#include "app/widgets/PreviewLabel.h"

namespace {

class DescribedPreviewLabelTest : public ::testing::Test {
protected:
  // Looked up on every call instead of cached; the result is null when no child has this name and
  // type, which is why the form test asserts non-null before using it.
  PreviewLabel* Image() const { return described.findChild<PreviewLabel*>("labelImage"); }
  QLabel* Name() const { return described.findChild<QLabel*>("labelName"); }

  DescribedPreviewLabel described;
};

TEST_F(DescribedPreviewLabelTest, BuildsItsForm) {
  EXPECT_EQ(described.objectName(), "DescribedPreviewLabel");
  EXPECT_EQ(described.windowTitle(), "Form");
  EXPECT_EQ(described.size(), QSize(300, 284));
  auto* layout = qobject_cast<QVBoxLayout*>(described.layout());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->objectName(), "verticalLayout");
  ASSERT_NE(Image(), nullptr);
  ASSERT_NE(Name(), nullptr);
  EXPECT_EQ(layout->indexOf(Image()), 0);
  EXPECT_EQ(layout->indexOf(Name()), 1);
  EXPECT_EQ(Image()->text(), "No Image");
  EXPECT_EQ(Image()->alignment(), Qt::AlignCenter);
  const QSizePolicy policy = Image()->sizePolicy();
  EXPECT_EQ(policy.horizontalPolicy(), QSizePolicy::Preferred);
  EXPECT_EQ(policy.verticalPolicy(), QSizePolicy::Preferred);
  EXPECT_EQ(policy.horizontalStretch(), 1);
  EXPECT_EQ(policy.verticalStretch(), 1);
  EXPECT_EQ(Name()->text(), "Title");
  EXPECT_EQ(Name()->alignment(), Qt::AlignCenter);
}

TEST_F(DescribedPreviewLabelTest, ForwardsToItsImage) {
  // SetProperty on the wrapper lands on the inner image label, and GetProperty reads it back
  // through the wrapper; a key that was never set reads as an empty string.
  described.SetProperty("page", "7");
  EXPECT_EQ(Image()->GetProperty("page"), "7");
  EXPECT_EQ(described.GetProperty("page"), "7");
  EXPECT_EQ(described.GetProperty("other"), "");
  // The image label is 100 x 100, yet the stored pixmap still reports the 50 x 100 it was given.
  Image()->resize(100, 100);
  described.SetPixmap(QPixmap(50, 100));
  EXPECT_EQ(Image()->pixmap().size(), QSize(50, 100));
}

TEST_F(DescribedPreviewLabelTest, TheCaptionIsDecodedFromUtf8) {
  described.SetName("Ast\xc3\xa9rix #3");
  EXPECT_EQ(Name()->text(), QString::fromUtf16(u"Ast\u00e9rix #3"));
}

TEST_F(DescribedPreviewLabelTest, AClickOnTheImageIsReportedWithTheWholeLabel) {
  described.show();
  // Synthetic clicks only reach a child of a window that is exposed; the wait gives up after 30
  // seconds.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&described, 30000));
  QSignalSpy clicks(&described, &DescribedPreviewLabel::Clicked);
  QTest::mouseClick(Image(), Qt::LeftButton);
  ASSERT_EQ(clicks.count(), 1);
  // The click lands on the inner image label, but the signal's first argument is the outer
  // DescribedPreviewLabel itself.
  EXPECT_EQ(clicks[0][0].value<DescribedPreviewLabel*>(), &described);
}

TEST(DescribedPreviewLabel, AStyleSheetNamingTheClassPaintsIt) {
  QWidget strip;
  strip.resize(320, 300);
  auto* described = new DescribedPreviewLabel(&strip);
  described->move(10, 10);
  // The label sits at (10, 10), so pixel (11, 11) lies inside the 3-pixel border and pixel (5, 5)
  // lies outside the label.
  strip.setStyleSheet("DescribedPreviewLabel { border: 3px solid green; }");
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip, 30000));
  const QImage painted = strip.grab().toImage();
  EXPECT_EQ(painted.pixelColor(11, 11), QColor(0, 128, 0)) << "the border";
  EXPECT_NE(painted.pixelColor(5, 5), QColor(0, 128, 0)) << "outside the label";
}

} // namespace
