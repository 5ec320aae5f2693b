/*
 * Checks the declared per-user keys against a stored reference file. Each key is written through
 * its typed Write into a cleared QSettings store, and the synced file must match the reference
 * byte for byte. Typed Read must return the written values, or each key's default when the key is
 * missing. PageMemory builds its key name from a book path with blanks and separators replaced.
 * The reference file is found through the QUORVANTA_SOURCE_DIR environment variable, so that
 * variable must be set.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "app/settings/PerUserKeys.h"

namespace {

// Returns an empty array when the file cannot be opened, so the isEmpty check on the reference
// file turns a missing file into a failed assertion.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PerUserKeysTest : public testing::Test {
protected:
  // Clearing before each test lets AMissingKeyReadsItsDefault see no keys left over from the write
  // test.
  void SetUp() override { store.clear(); }

  // The per-user store of the program, emptied before each test.
  QSettings store{QStringLiteral("Tolvenex"), QStringLiteral("Quorvanta")};
};

// The golden file was written by direct setValue calls with the keys' texts, as the window, the
// reader and the panels wrote them before the keys were declared: users' files must keep reading.
TEST_F(PerUserKeysTest, WritesTheStoredFileByteForByteAndReadsItBack) {
  using namespace PerUserKeys;
  // The explicit length of 8 keeps the embedded zero byte, which the one-argument constructor
  // would stop at.
  const QByteArray state("\0\x01\xffstate", 8);
  const QStringList session{QStringLiteral("/c/one.cbz"), QStringLiteral("/c/two, three.cbr")};
  const QStringList recent{QStringLiteral("/c/two, three.cbr")};
  const std::string book = "/c/my book.cbz";
  MainWindowState.bytes.Write(store, state);
  MainWindowGeometry.bytes.Write(store, QByteArray("geometry\n"));
  ToolbarFull.Write(store, false);
  SubWindowState.bytes.Write(store, QByteArray("sub state"));
  SubWindowGeometry.bytes.Write(store, QByteArray("sub geometry"));
  OpenDirectory.Write(store, QStringLiteral("/comics/a b"));
  LastSessionComics.Write(store, session);
  LastSessionIndex.Write(store, 2);
  RecentComics.Write(store, recent);
  LibrarySplitter.bytes.Write(store, QByteArray("\0\0\0\xff", 4));
  LibraryViewType.Write(store, 1);
  LibraryDirectory.Write(store, QStringLiteral("/libraries"));
  ExportDirectory.Write(store, QStringLiteral("/exports"));
  BookmarkTableHeader.bytes.Write(store, QByteArray("header"));
  PageMemory(book).Write(store, 7);
  // sync flushes the store to disk before the file's bytes are compared.
  store.sync();
  // A second QSettings on the same names reads what the first one wrote.
  const QSettings settings(QStringLiteral("Tolvenex"), QStringLiteral("Quorvanta"));
  const char* source = std::getenv("QUORVANTA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const QByteArray golden =
      ReadAll(QString::fromUtf8(source) + "/tests/fixtures/settings/per-user-keys.conf");
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(ReadAll(settings.fileName()).toStdString(), golden.toStdString());

  EXPECT_EQ(MainWindowState.bytes.Read(settings), state);
  EXPECT_FALSE(ToolbarFull.Read(settings));
  EXPECT_EQ(LastSessionComics.Read(settings), session);
  EXPECT_EQ(LastSessionIndex.Read(settings), 2);
  EXPECT_EQ(RecentComics.Read(settings), recent); // stored as a single text
  EXPECT_EQ(LibrarySplitter.bytes.Read(settings), QByteArray("\0\0\0\xff", 4));
  EXPECT_EQ(OpenDirectory.Read(settings), QStringLiteral("/comics/a b"));
  EXPECT_EQ(PageMemory(book).Read(settings), 7);
}

TEST_F(PerUserKeysTest, AMissingKeyReadsItsDefault) {
  using namespace PerUserKeys;
  // A const reference, so Read is used on a const QSettings as in the write test.
  const QSettings& settings = store;
  EXPECT_TRUE(ToolbarFull.Read(settings));
  EXPECT_EQ(LastSessionIndex.Read(settings), 0);
  EXPECT_TRUE(LastSessionComics.Read(settings).isEmpty());
  EXPECT_TRUE(MainWindowGeometry.bytes.Read(settings).isEmpty());
  EXPECT_EQ(PageMemory("/c/none.cbz").Read(settings), 0);
}

TEST_F(PerUserKeysTest, PageMemoryKeyReplacesBlanksAndSeparators) {
  // The drive colon stays and the backslashes and blanks become underscores; in the second case
  // the leading slash also becomes "_", which gives "_home_a_b_c.cbz".
  EXPECT_EQ(PerUserKeys::PageMemory("D:\\Comics\\My Book.cbz").name,
            "PageMemory/D:_Comics_My_Book.cbz");
  EXPECT_EQ(PerUserKeys::PageMemory("/home/a b/c.cbz").name, "PageMemory/_home_a_b_c.cbz");
}

} // namespace
