// The per-user store never lets the toolkit wait for good on the names it opens for it: folders,
// links and stale files left where its lock goes, and, when a name cannot be cleared, the
// session's own copy of the store.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include "app/common/ProcessObjects.h"
#include "app/common/SafeFiles.h"
#include "app/common/UserSettings.h"
#include "app/settings/PageRotation.h"
#include "tests/support/core/ChildCase.h"
#include "tests/support/core/HangWatchdog.h"
#include "tests/support/core/TestSupport.h"

// A name that is gone when it is to be moved, as when another process takes it away between the
// look and the move; null while every rename goes through. Unless it `comesBack`, it is removed.
std::atomic<const char*> vanishing = nullptr;
std::atomic<bool> comesBack = false;
std::atomic<int> vanishings = 0;

// The program's renames reach this one before the C library's, as the executable's own
// definition comes first: a rename of `vanishing` finds nothing to move.
extern "C" int rename(const char* from, const char* to) noexcept {
  const char* gone = vanishing;
  if (gone && std::strcmp(from, gone) == 0) {
    ++vanishings;
    if (!comesBack)
      std::remove(from);
    errno = ENOENT;
    return -1;
  }
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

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

  // A lock left by a write that was killed: the toolkit removes it once it holds ".rmlock".
  static void WriteStaleLock(const QString& path) {
    QuorvantaTest::WriteFile(path.toStdString(), "12345\nkilled\n");
    const utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &old), 0);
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
  WriteStaleLock(lock);
  MakeFolder(lock + ".rmlock");
  EXPECT_TRUE(WriteReturns(3, Removing(lock + ".rmlock")));
  EXPECT_EQ(Stored(), 3);
  EXPECT_TRUE(QFile::exists(lock + ".rmlock.bak/inside"));
}

std::string LinkTarget(const QString& link) {
  char target[4096];
  const ssize_t length = readlink(QFile::encodeName(link).constData(), target, sizeof target);
  return length < 0 ? std::string("<no link>") : std::string(target, std::size_t(length));
}

// A link of each kind at each lock name of each store the program checks, put there twice: each
// write returns at once, and each link goes to the first free backup name, the first one's
// included (a dangling link takes its name as much as a file does).
TEST_F(UserSettingsTest, LinksAtTheLockNamesAreMovedToFreeNames) {
  const QuorvantaTest::TempDir targets;
  const std::string plain = targets.File("plain"), linkedFolder = targets.File("folder");
  QuorvantaTest::WriteFile(plain, "x");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(linkedFolder)));
  const struct {
    const char* kind;
    std::function<std::string(const QString& link)> target;
  } kinds[] = {
      {"dangling", [&](const QString&) { return targets.File("missing"); }},
      {"to itself", [](const QString& link) { return link.toStdString(); }},
      {"through a regular file", [&](const QString&) { return plain + "/inside"; }},
      {"to a folder", [&](const QString&) { return linkedFolder; }},
      {"to a regular file", [&](const QString&) { return plain; }},
  };
  const QString config =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/';
  const struct {
    const char* store;
    QString path;
    std::function<void(int)> write; // as the program or the toolkit's dialogs write it
  } stores[] = {
      {"per-user store", store, [](int value) { UserSettings().setValue(Key, value); }},
      {"organisation store", config + "Tolvenex.conf",
       [](int value) {
         const UserSettings checked;
         QSettings(QCoreApplication::organizationName()).setValue(Key, value);
       }},
      {"dialogs' store", config + "QtProject.conf",
       [](int value) {
         const UserSettings checked;
         QSettings(QSettings::UserScope, "QtProject").setValue(Key, value);
       }},
      {"page rotations", PageRotationSettings.fileName(),
       [](int value) {
         SetPageRotation("comic.cbz", 1, value);
         PageRotationSettings.sync();
       }},
  };
  int value = 100;
  for (const auto& s : stores)
    for (const QString suffix : {".lock", ".lock.rmlock"})
      for (const auto& k : kinds) {
        SCOPED_TRACE(std::string(s.store) + ", " + suffix.toStdString() + ", " + k.kind);
        const QString name = s.path + suffix;
        const QByteArray encoded = QFile::encodeName(name);
        const std::string target = k.target(name);
        QuorvantaTest::HangWatchdog watchdog([encoded] { unlink(encoded.constData()); });
        for (const char* backup : {".bak", ".bak.1"}) {
          if (suffix.endsWith(".rmlock"))
            WriteStaleLock(s.path + ".lock");
          ASSERT_EQ(symlink(target.c_str(), encoded.constData()), 0);
          s.write(++value);
          EXPECT_THAT(QuorvantaTest::ReadFile(s.path.toStdString()),
                      testing::HasSubstr("=" + std::to_string(value) + "\n"));
          EXPECT_EQ(LinkTarget(name + backup), target) << backup;
        }
        EXPECT_FALSE(watchdog.Finish());
        for (const char* backup : {".bak", ".bak.1"})
          unlink(QFile::encodeName(name + backup).constData());
      }
}

// What is gone by the time it is to be moved aside is no blocker: the name is looked at again,
// found free, and the stores stay the user's.
TEST_F(UserSettingsTest, ANameGoneWhenItIsToBeMovedIsClear) {
  const struct {
    const char* blocker;
    QString path;
  } cases[] = {
      {"a dangling link at the lock", lock},
      {"a FIFO in the store's place", store},
  };
  int value = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocker);
    SetUp();
    const QByteArray name = QFile::encodeName(c.path);
    ASSERT_EQ(
        c.path == lock ? symlink("missing", name.constData()) : mkfifo(name.constData(), 0600), 0);
    vanishing = name.constData();
    vanishings = 0;
    EXPECT_TRUE(WriteReturns(++value, [name] { unlink(name.constData()); }));
    vanishing = nullptr;
    EXPECT_EQ(vanishings, 1);
    EXPECT_EQ(UserSettings().fileName(), store) << "the stores stay with the user";
    EXPECT_EQ(Stored(), value);
  }
}

// A name found taken at every look, though gone at every move, counts as blocked after a few looks
// rather than being looked at for good.
TEST_F(UserSettingsTest, ANameThatKeepsComingBackStaysBlocked) {
  MakeFolder(lock);
  const QByteArray name = QFile::encodeName(lock);
  vanishing = name.constData();
  comesBack = true;
  vanishings = 0;
  QuorvantaTest::HangWatchdog watchdog([] { vanishing = nullptr; });
  EXPECT_FALSE(CheckedSettingsFile(store));
  EXPECT_FALSE(watchdog.Finish());
  vanishing = nullptr;
  comesBack = false;
  EXPECT_EQ(vanishings, 3) << "looks";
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
  EXPECT_THAT(UserSettings().fileName().section('/', -3, -3).toStdString(),
              testing::MatchesRegex("quorvanta-settings-[^.]{6}"))
      << "the session's folder";
  EXPECT_EQ(QuorvantaTest::ReadFile(store.toStdString()), "[Test]\nValue=4\n");
}

} // namespace
