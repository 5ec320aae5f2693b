/*
 * Tests the shared GUI helpers and process-wide objects: the globals that exist before main, the
 * data directory, the wide-page and contrast checks, format icons, string decoding, pixmap loading
 * and scaling, and the per-file page rotation store. Image tests build encoded bytes with the
 * test-support helpers and pass them through Buffer into LoadPixmap. The rotation tests share
 * PageRotationSettings, so their fixture clears it before each test.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStandardPaths>

#include "app/common/GuiUtilities.h"
#include "app/common/ProcessObjects.h"
#include "app/settings/PageRotation.h"
#include "core/ComicFormat.h"
#include "core/VByteArray.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Sizes a zero-filled VByteArray to match, then copies the bytes in; the copy is skipped for empty
// input so memcpy never gets the data pointer of an empty buffer.
Quorvanta::VByteArray Buffer(const QByteArray& bytes) {
  Quorvanta::VByteArray buffer;
  buffer.Resize(static_cast<int>(bytes.size()), '\0');
  if (!bytes.isEmpty())
    std::memcpy(buffer.Data(), bytes.constData(), bytes.size());
  return buffer;
}

TEST(ProcessObjects, ExistBeforeMainWithTheNamesSet) {
  EXPECT_EQ(QCoreApplication::applicationName(), "Quorvanta");
  EXPECT_EQ(QCoreApplication::organizationName(), "Tolvenex");
  EXPECT_GE(ComicLaunchEventType, int(QEvent::User));
  EXPECT_TRUE(ComicInfoViewerWindows.isEmpty());
  EXPECT_EQ(LoadedTranslationPath, "<unset>");
  EXPECT_FALSE(AppTranslationLoaded);
  EXPECT_EQ(PageRotationSettings.fileName(), GetDataDirectory() + "PageRotation.ini");
  EXPECT_EQ(PageRotationSettings.format(), QSettings::IniFormat);
}

// The expected path is built from XDG_DATA_HOME, so the run relies on that variable; after the
// folder is removed, a second call must make it again.
TEST(GetDataDirectory, IsTheUsersDataLocationEndingInASeparatorAndExists) {
  const QString directory = GetDataDirectory();
  EXPECT_EQ(directory, QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Tolvenex/Quorvanta/");
  EXPECT_TRUE(QFileInfo(directory).isDir());
  QDir(directory).removeRecursively();
  EXPECT_TRUE(QFileInfo(GetDataDirectory()).isDir()) << "made again when missing";
}

TEST(GetVersionString, IsTheVersionAndBuild) {
  EXPECT_EQ(GetVersionString(), "v2.51-4");
}

// A page counts as wide when its width is at least its height; a null pixmap is never wide.
TEST(IsWidePage, SquareCountsAsWide) {
  EXPECT_TRUE(IsWidePage(QPixmap(1000, 1000)));
  EXPECT_TRUE(IsWidePage(QPixmap(1001, 1000)));
  EXPECT_FALSE(IsWidePage(QPixmap(999, 1000)));
  EXPECT_FALSE(IsWidePage(QPixmap()));
}

// Each pair is a background and its expected text colour: a component reaching 80 hex gives black
// text, as #000080 against #00007F shows, while components all below it, as in #006600, give
// white.
TEST(ContrastColor, DarkTextOnLightComponents) {
  const std::pair<const char*, const char*> cases[] = {
      {"#000080", "#000000"}, {"#00007F", "#FFFFFF"}, {"#800000", "#FFFFFF"},
      {"#810000", "#000000"}, {"#008000", "#FFFFFF"}, {"#008100", "#000000"},
      {"#000000", "#FFFFFF"}, {"#FFFFFF", "#000000"}, {"#006600", "#FFFFFF"},
  };
  for (const auto& [color, expected] : cases)
    EXPECT_EQ(ContrastColor(color), expected) << color;
}

// The tabs and the library trees show these; every resource exists.
TEST(ComicFormatIcon, ZipAndRarIconsAndTheImageIconForEveryOtherFormat) {
  const std::pair<int, const char*> cases[] = {
      {Quorvanta::ComicFormat::Zip, ":/ComicDesktop/Resources/FileZip.png"},
      {Quorvanta::ComicFormat::Rar, ":/ComicDesktop/Resources/FileRar.png"},
      {Quorvanta::ComicFormat::Image, ":/ComicDesktop/Resources/FileImage.png"},
      {Quorvanta::ComicFormat::Unknown, ":/ComicDesktop/Resources/FileImage.png"},
  };
  // An unknown format falls back to the image icon, and each path must name an existing resource.
  for (const auto& [format, expected] : cases) {
    EXPECT_EQ(ComicFormatIcon(format), expected) << format;
    EXPECT_TRUE(QFileInfo::exists(expected)) << expected;
  }
}

// A std::string built with an explicit length keeps the embedded NUL, and decoding stops there, so
// ab\0cd gives ab.
TEST(FromStdString, DecodesUtf8UpToTheFirstNul) {
  EXPECT_EQ(FromStdString("Ca\xc3\xa7\xc3\xa3o"), QString::fromUtf16(u"Ca\u00e7\u00e3o"));
  EXPECT_EQ(FromStdString(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(FromStdString(""), "");
}

TEST(LoadPixmap, FitsInsideTheBoxEnlargingAsWell) {
  struct Case {
    int imageWidth, imageHeight, width, height;
    QSize expected;
  };
  // Each case fits the image inside the box keeping its shape: 400x400 into 200x100 gives 100x100,
  // 50x50 is enlarged to the same, and 300x600 into 150x150 gives 75x150. A width of 0 or a height
  // of -1 leaves the image at its own size.
  const Case cases[] = {
      {400, 400, 200, 100, {100, 100}}, {50, 50, 200, 100, {100, 100}},
      {400, 400, 0, 100, {400, 400}},   {400, 300, 200, -1, {400, 300}},
      {300, 600, 150, 150, {75, 150}},
  };
  for (const Case& c : cases) {
    const auto bytes = Buffer(QuorvantaTest::MakeImageBytes(c.imageWidth, c.imageHeight, "PNG"));
    EXPECT_EQ(LoadPixmap(bytes, c.width, c.height).size(), c.expected)
        << c.imageWidth << "x" << c.imageHeight << " into " << c.width << "x" << c.height;
  }
}

TEST(LoadPixmap, DetectsTheFormatFromTheContent) {
  for (const char* format : {"JPG", "BMP", "PPM"}) {
    const auto bytes = Buffer(QuorvantaTest::MakeImageBytes(30, 20, format));
    EXPECT_EQ(LoadPixmap(bytes, 0, 0).size(), QSize(30, 20)) << format;
  }
}

// Plain text, no bytes at all, and a PNG cut to its first 20 bytes must each give a null pixmap.
TEST(LoadPixmap, BadBytesGiveANullPixmap) {
  EXPECT_TRUE(LoadPixmap(Buffer("this is not an image"), 100, 100).isNull());
  EXPECT_TRUE(LoadPixmap(Buffer(QByteArray()), 0, 0).isNull());
  QByteArray truncated = QuorvantaTest::MakeImageBytes(64, 64, "PNG");
  truncated.truncate(20);
  EXPECT_TRUE(LoadPixmap(Buffer(truncated), 0, 0).isNull());
}

TEST(LoadPixmap, AnImageOverTheAllocationLimitIsRefused) {
  // The refusal relies on the reader's allocation limit being on; a limit of 0 would switch the
  // check off, so the test stops here.
  ASSERT_GT(QImageReader::allocationLimit(), 0);
  EXPECT_TRUE(LoadPixmap(Buffer(QuorvantaTest::OversizedBmpHeader()), 150, 150).isNull());
}

TEST(LoadPixmap, AVeryWideStripStillYieldsAPixmapInsideTheBox) {
  // Scaling 10000x20 to a width of 150 gives 0.3 pixels of height, so the height may round to at
  // most 1 while the pixmap stays non-null.
  const QPixmap pixmap =
      LoadPixmap(Buffer(QuorvantaTest::MakeImageBytes(10000, 20, "PNG")), 150, 150);
  ASSERT_FALSE(pixmap.isNull());
  EXPECT_EQ(pixmap.width(), 150);
  EXPECT_LE(pixmap.height(), 1);
}

class PageRotationTest : public ::testing::Test {
protected:
  // All rotation tests share the one settings object, so each starts with no stored keys.
  void SetUp() override { PageRotationSettings.clear(); }
};

// Keys are grouped by the lower-cased file name with the page number as key, so any case of the
// name finds them; a negative turn count reads back modulo four.
TEST_F(PageRotationTest, StoredPerLowerCaseFileNameAndPage) {
  EXPECT_EQ(GetPageRotation("Comic.CBZ", 3), 0);
  SetPageRotation("Comic.CBZ", 3, 1);
  SetPageRotation("Comic.CBZ", 4, -2);
  EXPECT_EQ(GetPageRotation("comic.cbz", 3), 1);
  EXPECT_EQ(GetPageRotation("COMIC.cbz", 4), 2) << "-2 quarter turns are 2";
  EXPECT_EQ(GetPageRotation("Comic.CBZ", 5), 0);
  EXPECT_EQ(GetPageRotation("Other.cbz", 3), 0);
  EXPECT_EQ(PageRotationSettings.value("comic.cbz/3").toInt(), 1);
  EXPECT_EQ(PageRotationSettings.childGroups(), QStringList{"comic.cbz"});
}

TEST_F(PageRotationTest, AnyStoredNumberReadsModuloFour) {
  const struct {
    QString stored;
    int read;
  } cases[] = {{"2147483647", 3}, {"-2147483648", 0}, {"-1", 3}, {"5", 1}, {"4", 0}, {"x", 0}};
  for (const auto& [stored, read] : cases) {
    PageRotationSettings.setValue("comic.cbz/1", stored);
    EXPECT_EQ(GetPageRotation("comic.cbz", 1), read) << stored.toStdString();
  }
}

TEST_F(PageRotationTest, RotationZeroRemovesTheKey) {
  SetPageRotation("Comic.CBZ", 3, 2);
  SetPageRotation("Comic.CBZ", 3, 0);
  EXPECT_EQ(GetPageRotation("Comic.CBZ", 3), 0);
  EXPECT_FALSE(PageRotationSettings.contains("comic.cbz/3"));
}

// After sync, a second QSettings opened on the same file reads the value.
TEST_F(PageRotationTest, ReachesTheFileWhenSynced) {
  SetPageRotation("Comic.CBZ", 7, 3);
  PageRotationSettings.sync();
  QSettings file(GetDataDirectory() + "PageRotation.ini", QSettings::IniFormat);
  EXPECT_EQ(file.value("comic.cbz/7").toInt(), 3);
}

} // namespace
