// The per-user store never lets the toolkit wait for good on the names it opens for it: folders
// and stale files left where its lock goes, and, when a name cannot be cleared, the session's own
// copy of the store.

#include <sys/stat.h>
#include <utime.h>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "app/common/UserSettings.h"
#include "tests/support/core/ChildCase.h"
#include "tests/support/core/HangWatchdog.h"
#include "tests/support/core/TestSupport.h"

namespace {

const QString Key = QStringLiteral("Test/Value");

class UserSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
  }

  // A folder with a file in it, so that no rename can replace it.
  void MakeFolder(const QString& path) const {
    ASSERT_TRUE(QDir().mkpath(path));
    QuorvantaTest::WriteFile((path + "/inside").toStdString(), "x");
  }

  // Writes `value` through a store made and dropped at once, as the window does; false when the
  // write had to be freed from a wait by `release`.
  static bool WriteReturns(int value, std::function<void()> release) {
    QuorvantaTest::HangWatchdog watchdog(std::move(release));
    UserSettings().setValue(Key, value);
    return !watchdog.Finish();
  }

  static std::function<void()> Removing(const QString& blocker) {
    return [blocker] { QDir(blocker).removeRecursively(); };
  }

  static int Stored() { return QSettings().value(Key).toInt(); }

  const QString folder = QSettings().fileName().section('/', 0, -2);
  const QString store = QSettings().fileName();
  const QString lock = store + ".lock";
};

TEST_F(UserSettingsTest, FoldersInTheLocksPlaceAreMovedToFreeNames) {
  const struct {
    const char* setup;
    QStringList taken;
    int rounds;
  } cases[] = {
      {"the name of its backup taken", {".bak"}, 1},
      {"put there twice, so that the first one's backup takes that name", {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    SetUp();
    for (const QString& taken : c.taken)
      MakeFolder(lock + taken);
    for (int round = 1; round <= c.rounds; ++round) {
      MakeFolder(lock);
      EXPECT_TRUE(WriteReturns(round, Removing(lock)));
      EXPECT_EQ(Stored(), round);
    }
    for (const char* kept : {".bak/inside", ".bak.1/inside"})
      EXPECT_TRUE(QFile::exists(lock + kept)) << kept;
  }
}

TEST_F(UserSettingsTest, AFolderWhereAStaleLockIsClearedIsMovedAside) {
  // A lock left by a write that was killed: the toolkit removes it once it holds ".rmlock".
  QuorvantaTest::WriteFile(lock.toStdString(), "12345\nkilled\n");
  const utimbuf old{1000000000, 1000000000};
  ASSERT_EQ(utime(QFile::encodeName(lock).constData(), &old), 0);
  MakeFolder(lock + ".rmlock");
  EXPECT_TRUE(WriteReturns(3, Removing(lock + ".rmlock")));
  EXPECT_EQ(Stored(), 3);
  EXPECT_TRUE(QFile::exists(lock + ".rmlock.bak/inside"));
}

// Moves the process's per-user stores into the session for good: keep it the last test.
TEST_F(UserSettingsTest, ANameThatCannotBeClearedKeepsTheStoreInTheSession) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  QuorvantaTest::WriteFile(store.toStdString(), "[Test]\nValue=4\n");
  MakeFolder(lock);
  ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);
  const QByteArray name = QFile::encodeName(folder);
  EXPECT_TRUE(WriteReturns(5, [name, free = Removing(lock)] {
    chmod(name.constData(), 0700);
    free();
  }));
  chmod(name.constData(), 0700);
  EXPECT_EQ(UserSettings().value(Key).toInt(), 5) << "the session keeps what was written";
  EXPECT_NE(UserSettings().fileName(), store);
  EXPECT_EQ(QuorvantaTest::ReadFile(store.toStdString()), "[Test]\nValue=4\n");
}

} // namespace
