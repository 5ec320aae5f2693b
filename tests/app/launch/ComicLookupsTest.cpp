// The display name of a comic and the search for a comic that has moved into a library.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/launch/ComicLookups.h"
#include "app/settings/Configuration.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// With full path off, "Batman V2 012 (2012).cbz" becomes "Batman V2 #12": the extension and the
// bracketed year go, and the issue number loses its leading zero and gains a '#'. A name with no
// number keeps its text, ampersand included. With full path on, the path comes back as given.
TEST(ComicDisplayNameTest, FollowsTheFullPathSetting) {
  struct Case {
    bool fullPath;
    QString path;
    QString expected;
  } cases[] = {
      {false, QStringLiteral("/comics/Batman V2 012 (2012).cbz"), QStringLiteral("Batman V2 #12")},
      {false, QStringLiteral("/comics/Tom & Jerry.cbr"), QStringLiteral("Tom & Jerry")},
      {true, QStringLiteral("/comics/Batman V2 012 (2012).cbz"),
       QStringLiteral("/comics/Batman V2 012 (2012).cbz")},
  };
  for (const Case& c : cases) {
    Configuration::Instance().SetShowFullPath(c.fullPath);
    EXPECT_EQ(ComicDisplayName(c.path), c.expected) << c.path.toStdString();
  }
  // The configuration is one shared instance that outlives this test, so the setting is put back
  // to off here.
  Configuration::Instance().SetShowFullPath(false);
}

// Defaults are restored before and after each test so that libraries added here do not stay in the
// shared configuration.
class FindComicInLibrariesTest : public ::testing::Test {
protected:
  void SetUp() override { Configuration::Instance().RestoreDefaults(true); }
  void TearDown() override { Configuration::Instance().RestoreDefaults(true); }

  // A library folder named `name` holding the given comic files, added and scanned.
  QString Library(const char* name, const QStringList& files) {
    const QString path = root.filePath(QLatin1String(name));
    QDir().mkpath(path);
    for (const QString& file : files)
      QuorvantaTest::WriteImageFile(path + QLatin1Char('/') + file, 4, 4, "PNG");
    Configuration::Instance().AddLibrary(name, path.toUtf8().constData());
    // The lookups search what this scan found, so a file deleted after the scan is still listed
    // and must be passed over, as the last test checks.
    Configuration::Instance().RefreshLibrary(name);
    return path;
  }

  QTemporaryDir root;
};

// The wanted path exists, so it is returned even though a library holds a file of the same name.
TEST_F(FindComicInLibrariesTest, ExistingFileIsReturnedUnchanged) {
  Library("Alpha", {QStringLiteral("Book.png")});
  const QString here = root.filePath(QStringLiteral("Book.png"));
  QuorvantaTest::WriteImageFile(here, 4, 4, "PNG");
  EXPECT_EQ(FindComicInLibraries(here), here);
}

TEST_F(FindComicInLibrariesTest, MovedComicIsFoundByFileNameInTheFirstLibraryByName) {
  const QString beta = Library("Beta", {QStringLiteral("Book.png"), QStringLiteral("Other.png")});
  // Beta is added first, yet Alpha's BOOK.png wins for "book.png": libraries are searched in order
  // of name, and file names match without regard to case.
  const QString alpha = Library("Alpha", {QStringLiteral("BOOK.png")});
  struct Case {
    QString wanted;
    QString expected;
  } cases[] = {
      {QStringLiteral("/gone/book.png"), alpha + QStringLiteral("/BOOK.png")},
      {QStringLiteral("C:\\old\\Other.png"), beta + QStringLiteral("/Other.png")},
      {QStringLiteral("/gone/Missing.png"), QString()},
  };
  // The backslash path still yields the file name Other.png, found only in Beta; a name in no
  // library gives an empty result.
  for (const Case& c : cases)
    EXPECT_EQ(FindComicInLibraries(c.wanted), c.expected) << c.wanted.toStdString();
  // The result for a miss is a null QString, not just an empty one.
  EXPECT_TRUE(FindComicInLibraries(QStringLiteral("/gone/Missing.png")).isNull());

  // A library comic deleted since the scan is passed over; a folder is not a comic file.
  QFile::remove(alpha + QStringLiteral("/BOOK.png"));
  // With Alpha's BOOK.png gone from disk, the search falls through to Beta's Book.png.
  EXPECT_EQ(FindComicInLibraries(QStringLiteral("/gone/book.png")),
            beta + QStringLiteral("/Book.png"));
  // The wanted path now exists but is a folder, so it is not returned as is and the libraries are
  // searched instead.
  QDir().mkpath(root.filePath(QStringLiteral("Other.png")));
  EXPECT_EQ(FindComicInLibraries(root.filePath(QStringLiteral("Other.png"))),
            beta + QStringLiteral("/Other.png"));
}

} // namespace
