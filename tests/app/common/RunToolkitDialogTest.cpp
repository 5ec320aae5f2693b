// The toolkit's own dialogs never make the window wait for good on the names of their store
// (QtProject.conf): what is put there before a dialog opens, or while it runs, is set aside before
// the toolkit reads the store as the dialog is made and writes it as the dialog goes; and when a
// name cannot be cleared, the write goes to the session's store.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include "app/common/RunToolkitDialog.h"
#include "tests/support/core/ChildCase.h"
#include "tests/support/core/HangWatchdog.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/gui/ModalDialogWatcher.h"

namespace {

const QString Config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
const QString Store = Config + "/QtProject.conf";
const QString Lock = Store + ".lock";

// Each kind of dialog the program shows, run as the program runs it; what the toolkit writes to
// its store for it.
const struct {
  const char* kind;
  std::function<void()> run;
  const char* written;
} Dialogs[] = {
    {"open", [] { ChooseFileName(nullptr, FileDialogKind::Open, "Open", Config); }, "[FileDialog]"},
    {"save", [] { ChooseFileName(nullptr, FileDialogKind::Save, "Save", Config); }, "[FileDialog]"},
    {"folder", [] { ChooseFileName(nullptr, FileDialogKind::Folder, "Folder", Config); },
     "[FileDialog]"},
    {"colour",
     [] {
       QColorDialog::setCustomColor(0, Qt::red); // what makes the dialog write its store
       RunToolkitDialog([] { return std::make_unique<QColorDialog>(); },
                        [](const QColorDialog& dialog) { return dialog.currentColor(); });
     },
     "customColors"},
};

std::string LinkTarget(const QString& link) {
  char target[4096];
  const ssize_t length = readlink(QFile::encodeName(link).constData(), target, sizeof target);
  return length < 0 ? std::string("<no link>") : std::string(target, std::size_t(length));
}

bool IsFifo(const QString& path) {
  struct stat status {};
  return lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

class RunToolkitDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const QString& name :
         QDir(Config).entryList({"QtProject.conf*"}, QDir::AllEntries | QDir::System))
      QFile::remove(Config + '/' + name);
  }

  // Runs `dialog` with `block` called before it opens or, when `whileOpen`, while it runs; true
  // when it returned without having to be freed from a wait.
  bool Returns(const std::function<void()>& dialog, const std::function<void()>& block,
               bool whileOpen) {
    watcher.SetDialogHandler([&](QDialog* open) {
      if (whileOpen)
        block();
      open->reject();
    });
    if (!whileOpen)
      block();
    QuorvantaTest::HangWatchdog watchdog([config = QFile::encodeName(Config)] {
      chmod(config.constData(), 0700);
      QDir(Lock).removeRecursively();
      unlink(QFile::encodeName(Lock).constData());
      close(
          open(QFile::encodeName(Store).constData(), O_WRONLY | O_NONBLOCK)); // ends a FIFO's read
    });
    dialog();
    return !watchdog.Finish();
  }

  QuorvantaTest::ModalDialogWatcher watcher;
};

// Each blocker with each kind of dialog: the dialog's end returns at once, the blocker is at its
// backup name and the toolkit's write is in the user's store.
TEST_F(RunToolkitDialogTest, WhatIsPutAtTheStoresNamesIsSetAside) {
  const std::string dangling = "missing";
  const struct {
    const char* blocker;
    bool whileOpen;
    std::function<void()> put;
    std::function<bool()> setAside;
  } blockers[] = {
      {"a dangling link at the lock while the dialog runs", true,
       [&] { ASSERT_EQ(symlink(dangling.c_str(), QFile::encodeName(Lock).constData()), 0); },
       [&] { return LinkTarget(Lock + ".bak") == dangling; }},
      {"a dangling link at the lock before the dialog opens", false,
       [&] { ASSERT_EQ(symlink(dangling.c_str(), QFile::encodeName(Lock).constData()), 0); },
       [&] { return LinkTarget(Lock + ".bak") == dangling; }},
      {"a FIFO in the store's place before the dialog opens", false,
       [] { ASSERT_EQ(mkfifo(QFile::encodeName(Store).constData(), 0600), 0); },
       [] { return IsFifo(Store + ".bak"); }},
  };
  for (const auto& d : Dialogs)
    for (const auto& b : blockers) {
      SCOPED_TRACE(std::string(d.kind) + " dialog, " + b.blocker);
      SetUp();
      EXPECT_TRUE(Returns(d.run, b.put, b.whileOpen));
      EXPECT_TRUE(b.setAside());
      EXPECT_THAT(QuorvantaTest::ReadFile(Store.toStdString()), testing::HasSubstr(d.written));
    }
}

// Moves the process's stores into the session for good: keep it the last test.
TEST_F(RunToolkitDialogTest, ANameThatCannotBeClearedSendsTheWriteToTheSession) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  const QByteArray config = QFile::encodeName(Config);
  EXPECT_TRUE(Returns(
      Dialogs[0].run,
      [&] {
        ASSERT_TRUE(QDir().mkpath(Lock));
        QuorvantaTest::WriteFile((Lock + "/inside").toStdString(), "x"); // no rename replaces it
        ASSERT_EQ(chmod(config.constData(), 0500), 0);
      },
      true));
  chmod(config.constData(), 0700);
  const QString session = QSettings(QSettings::UserScope, "QtProject").fileName();
  EXPECT_NE(session, Store);
  EXPECT_THAT(QuorvantaTest::ReadFile(session.toStdString()), testing::HasSubstr("[FileDialog]"));
  EXPECT_FALSE(QFile::exists(Store));
}

} // namespace
