// A stored layout reaches the toolkit's restore only when it is safe to try: a damaged one (its
// check value does not match) and one whose restore a start did not survive (its mark was left)
// are kept aside with one line on standard error; a file of an older build still restores.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include "app/common/UserSettings.h"
#include "app/settings/PerUserKeys.h"
#include "app/settings/StoredLayout.h"

namespace {

using PerUserKeys::LayoutKey;

const QByteArray Bytes("\0\0\0\xff\0\0\0\0\xfd layout", 16);
// Bytes of their own for a case that needs the first restore of its bytes in the process.
const QByteArray OlderBytes("older layout");
const LayoutKey& Key = PerUserKeys::MainWindowState;
const QString KeptAside = PerUserKeys::LayoutsKeptAside + QLatin1Char('/');

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StoredLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    // As the program sets them before main.
    QCoreApplication::setOrganizationName(QStringLiteral("Tolvenex"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvanta"));
    UserSettings().clear();
  }

  // Restores `Key`, recording what reached the restore and what standard error said.
  bool Restore() {
    testing::internal::CaptureStderr();
    const bool restored = StoredLayout::Restore(Key, [this](const QByteArray& bytes) {
      restoredBytes = bytes;
      fileDuringRestore = FileBytes(UserSettings().fileName());
      return true;
    });
    errors = testing::internal::GetCapturedStderr();
    return restored;
  }

  // Values of other keys, which no restore may change.
  static void StoreOthers(QSettings& settings) {
    PerUserKeys::ToolbarFull.Write(settings, false);
    PerUserKeys::LastSessionIndex.Write(settings, 2);
    StoredLayout::Save(settings, PerUserKeys::SubWindowState, QByteArray("sub state"));
  }
  static void ExpectOthersKept(const QSettings& settings) {
    EXPECT_FALSE(PerUserKeys::ToolbarFull.Read(settings));
    EXPECT_EQ(PerUserKeys::LastSessionIndex.Read(settings), 2);
    EXPECT_EQ(PerUserKeys::SubWindowState.bytes.Read(settings), QByteArray("sub state"));
    EXPECT_TRUE(settings.contains(PerUserKeys::SubWindowState.check.name));
  }

  std::optional<QByteArray> restoredBytes;
  QByteArray fileDuringRestore;
  std::string errors;
};

TEST_F(StoredLayoutTest, ASavedLayoutIsRestoredUnderAMarkOnDiskThatIsClearedAfter) {
  {
    UserSettings settings;
    StoredLayout::Save(settings, Key, Bytes);
    StoreOthers(settings);
  }
  EXPECT_TRUE(Restore());
  EXPECT_EQ(restoredBytes, Bytes);
  EXPECT_TRUE(fileDuringRestore.contains("LayoutsRestoring=MainWindow/State\n"))
      << fileDuringRestore.toStdString();
  EXPECT_EQ(errors, "");
  const UserSettings settings;
  EXPECT_FALSE(settings.contains(PerUserKeys::LayoutsRestoring.name));
  EXPECT_FALSE(FileBytes(settings.fileName()).contains("LayoutsRestoring"));
  EXPECT_EQ(Key.bytes.Read(settings), Bytes);
  // The check value is the SHA-1 of the bytes in hexadecimal: files saved earlier rely on it.
  EXPECT_EQ(Key.check.Read(settings), QStringLiteral("4cf99dc10e6049636aec02e09c36f44c06459c5e"));
  ExpectOthersKept(settings);
}

// Bytes this process has restored and survived need no mark again (a panel shown again).
TEST_F(StoredLayoutTest, BytesRestoredBeforeAreRestoredAgainWithoutAWrite) {
  const QByteArray again("restored twice");
  {
    UserSettings settings;
    StoredLayout::Save(settings, Key, again);
  }
  ASSERT_TRUE(Restore());
  const QByteArray before = FileBytes(UserSettings().fileName());
  EXPECT_TRUE(Restore());
  EXPECT_EQ(restoredBytes, again);
  EXPECT_EQ(fileDuringRestore, before);
  EXPECT_EQ(FileBytes(UserSettings().fileName()), before);
}

// A file of an older build holds no check values; a mark left by another layout's restore does
// not stop this one, and stays.
TEST_F(StoredLayoutTest, ALayoutWithoutCheckValueIsRestored) {
  {
    UserSettings settings;
    Key.bytes.Write(settings, OlderBytes);
    PerUserKeys::LayoutsRestoring.Write(settings, {PerUserKeys::LibrarySplitter.bytes.name});
  }
  EXPECT_TRUE(Restore());
  EXPECT_EQ(restoredBytes, OlderBytes);
  EXPECT_EQ(errors, "");
  const UserSettings settings;
  EXPECT_EQ(PerUserKeys::LayoutsRestoring.Read(settings).join(' ').toStdString(),
            PerUserKeys::LibrarySplitter.bytes.name.toStdString());
  EXPECT_EQ(Key.bytes.Read(settings), OlderBytes);
}

TEST_F(StoredLayoutTest, NothingStoredRestoresNothingAndWritesNothing) {
  const QByteArray before = FileBytes(UserSettings().fileName());
  EXPECT_FALSE(Restore());
  EXPECT_FALSE(restoredBytes);
  EXPECT_EQ(FileBytes(UserSettings().fileName()), before);
}

TEST_F(StoredLayoutTest, ALayoutThatMustNotBeRestoredIsKeptAsideWithOneLine) {
  QByteArray damaged = Bytes;
  damaged[9] = 'X';
  const QString other = PerUserKeys::BookmarkTableHeader.bytes.name;
  const struct {
    const char* layout;
    std::function<void(QSettings&)> store;
    bool checked; // whether a check value was stored and is kept aside too
    QByteArray keptBytes;
    const char* reason;
    QStringList marksLeft; // of other layouts' restores
  } cases[] = {
      {"changed after it was saved",
       [&](QSettings& settings) {
         StoredLayout::Save(settings, Key, Bytes);
         Key.bytes.Write(settings, damaged);
       },
       true,
       damaged,
       "does not match its check value",
       {}},
      {"saved, and its restore did not end",
       [&](QSettings& settings) {
         StoredLayout::Save(settings, Key, Bytes);
         PerUserKeys::LayoutsRestoring.Write(settings, {other, Key.bytes.name});
       },
       true,
       Bytes,
       "was being restored when the last start ended",
       {other}},
      {"of an older build, and its restore did not end",
       [&](QSettings& settings) {
         Key.bytes.Write(settings, damaged);
         PerUserKeys::LayoutsRestoring.Write(settings, {other, Key.bytes.name});
       },
       false,
       damaged,
       "was being restored when the last start ended",
       {other}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.layout);
    restoredBytes.reset();
    {
      UserSettings settings;
      settings.clear();
      // What an earlier reset kept aside gives way.
      settings.setValue(KeptAside + Key.check.name, QStringLiteral("earlier"));
      test.store(settings);
      StoreOthers(settings);
    }
    EXPECT_FALSE(Restore());
    EXPECT_FALSE(restoredBytes);
    EXPECT_EQ(errors, std::string("Layout reset to the default: the stored MainWindow/State ") +
                          test.reason + "; it is kept under LayoutsKeptAside.\n");

    const UserSettings settings;
    EXPECT_FALSE(settings.contains(Key.bytes.name));
    EXPECT_FALSE(settings.contains(Key.check.name));
    EXPECT_EQ(settings.value(KeptAside + Key.bytes.name).toByteArray(), test.keptBytes);
    EXPECT_EQ(settings.contains(KeptAside + Key.check.name), test.checked);
    EXPECT_EQ(PerUserKeys::LayoutsRestoring.Read(settings).join(' ').toStdString(),
              test.marksLeft.join(' ').toStdString());
    ExpectOthersKept(settings);

    // The next start restores nothing and says nothing.
    EXPECT_FALSE(Restore());
    EXPECT_EQ(errors, "");
  }
}

} // namespace
