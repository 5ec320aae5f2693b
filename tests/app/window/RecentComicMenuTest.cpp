// The recent comics menu: ten newest first, kept in the settings store, entries that open or
// offer removal, and texts that follow the full-path setting.

#include <gtest/gtest.h>

#include <string>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/settings/Configuration.h"
#include "app/window/RecentComicMenu.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/ModalDialogWatcher.h"

namespace {

QStringList Stored() {
  return QSettings().value(QStringLiteral("RecentComics")).toStringList();
}

QStringList Texts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    texts << action->text();
  return texts;
}

QAction* Entry(const QMenu& menu, int index) {
  return menu.actions().at(index);
}

class RecentComicMenuTest : public ::testing::Test {
protected:
  // SetUp removes the stored list and turns the full-path setting off, because both live in stores
  // shared by every test; each test therefore starts with no recent comics and with short display
  // names.
  void SetUp() override {
    QSettings().remove(QStringLiteral("RecentComics"));
    Configuration::Instance().SetShowFullPath(false);
  }
  // Some tests turn full paths on, so TearDown turns them off again and later code in the process
  // sees the default.
  void TearDown() override { Configuration::Instance().SetShowFullPath(false); }

  // An existing comic file in the test's folder.
  std::string Comic(const QString& name) {
    // Comic writes a real 8 by 8 PNG, so the menu finds an existing file when the entry is chosen;
    // the path comes back as std::string because AddRecent takes one.
    const QString path = folder.filePath(name);
    QuorvantaTest::WriteImageFile(path, 8, 8, "PNG");
    return path.toStdString();
  }

  // The folder and every file written into it go away when the fixture is destroyed.
  QTemporaryDir folder;
};

TEST_F(RecentComicMenuTest, EmptyOrMissingListShowsOneDisabledEntry) {
  // Two starting states: an invalid QVariant leaves the key unset, and an empty list stores the
  // key with nothing in it; both must give the single placeholder entry.
  for (const QVariant& stored : {QVariant(), QVariant(QStringList())}) {
    if (stored.isValid())
      QSettings().setValue(QStringLiteral("RecentComics"), stored);
    // The menu is built after the store is set, because it reads the list when constructed.
    RecentComicMenu menu(nullptr);
    ASSERT_EQ(Texts(menu), QStringList{QStringLiteral("No recent items")});
    // The placeholder is disabled, so choosing it cannot emit a path.
    EXPECT_FALSE(Entry(menu, 0)->isEnabled());
  }
}

TEST_F(RecentComicMenuTest, KeepsTheTenNewestFirstInMenuAndStore) {
  RecentComicMenu menu(nullptr);
  QStringList expected;
  // Eleven paths are added, one more than the menu keeps. Prepending mirrors the newest-first
  // order, and removeLast then drops Series 1, the oldest, which is the entry the menu must have
  // evicted.
  for (int issue = 1; issue <= 11; ++issue) {
    const std::string path = "/comics/Series " + std::to_string(issue) + ".cbz";
    menu.AddRecent(path);
    expected.prepend(QString::fromStdString(path));
  }
  expected.removeLast();
  EXPECT_EQ(Stored(), expected);
  ASSERT_EQ(menu.actions().size(), 10);
  // With full paths off, an entry shows the name parsed from the file: "/comics/Series 11.cbz" is
  // shown as "Series #11".
  EXPECT_EQ(Entry(menu, 0)->text(), QStringLiteral("Series #11"));
  EXPECT_EQ(Entry(menu, 9)->text(), QStringLiteral("Series #2"));

  // Opening one of them again moves it to the top; the list does not grow.
  menu.AddRecent("/comics/Series 5.cbz");
  // Adding a path that is already listed moves it to the top instead of adding a copy, so the list
  // stays at 10.
  EXPECT_EQ(Stored().size(), 10);
  EXPECT_EQ(Stored().first(), QStringLiteral("/comics/Series 5.cbz"));
  EXPECT_EQ(Stored().count(QStringLiteral("/comics/Series 5.cbz")), 1);

  // The list survives a new menu.
  RecentComicMenu reloaded(nullptr);
  EXPECT_EQ(Texts(reloaded), Texts(menu));
}

TEST_F(RecentComicMenuTest, SpellingsThatDifferInCaseAreTwoEntries) {
  RecentComicMenu menu(nullptr);
  menu.AddRecent("/comics/Book.cbz");
  menu.AddRecent("/comics/book.cbz");
  // Paths are compared exactly: the two spellings stay as separate entries, with the later one
  // first.
  EXPECT_EQ(Stored(),
            (QStringList{QStringLiteral("/comics/book.cbz"), QStringLiteral("/comics/Book.cbz")}));
}

TEST_F(RecentComicMenuTest, TextsFollowTheFullPathSettingAndShowAmpersands) {
  RecentComicMenu menu(nullptr);
  menu.AddRecent("/comics/Tom & Jerry 003.cbz");
  // QAction treats "&" as the mnemonic marker, so a literal ampersand is doubled. "Tom & Jerry
  // 003.cbz" parses to series "Tom & Jerry" number 3, which is shown as "Tom && Jerry #3".
  EXPECT_EQ(Entry(menu, 0)->text(), QStringLiteral("Tom && Jerry #3"));
  // Entries that are already in the menu change their text when the setting flips, without another
  // AddRecent.
  Configuration::Instance().SetShowFullPath(true);
  EXPECT_EQ(Entry(menu, 0)->text(), QStringLiteral("/comics/Tom && Jerry 003.cbz"));
  Configuration::Instance().SetShowFullPath(false);
  EXPECT_EQ(Entry(menu, 0)->text(), QStringLiteral("Tom && Jerry #3"));
}

// Before, a long full path made the menu as wide as the screen and lost its file name at the
// right edge.
TEST_F(RecentComicMenuTest, ALongEntryIsCutInTheMiddleAndItsToolTipIsTheWholePath) {
  RecentComicMenu menu(nullptr);
  Configuration::Instance().SetShowFullPath(true);
  // Three folders of 60 characters each make the full path far longer than a menu line.
  const QString folders = QStringLiteral("/comics/%1/%2/%3")
                              .arg(QString(60, QLatin1Char('x')), QString(60, QLatin1Char('y')),
                                   QString(60, QLatin1Char('z')));
  const QString path = folders + QStringLiteral("/The End 001.cbz");
  menu.AddRecent(path.toStdString());
  // The short path goes on top and must show uncut next to the long entry.
  menu.AddRecent("/comics/short.cbz");

  EXPECT_EQ(Entry(menu, 0)->text(), QStringLiteral("/comics/short.cbz"));
  const QString cut = Entry(menu, 1)->text();
  // The cut keeps both the start of the path and the file name at its end.
  EXPECT_TRUE(cut.startsWith(QStringLiteral("/comics/xxx"))) << cut.toStdString();
  EXPECT_TRUE(cut.endsWith(QStringLiteral("/The End 001.cbz"))) << cut.toStdString();
  // U+2026, the horizontal ellipsis, marks where the middle was removed.
  EXPECT_TRUE(cut.contains(QChar(0x2026))) << cut.toStdString();
  EXPECT_LT(menu.sizeHint().width(), menu.screen()->availableGeometry().width());
  // The tooltip holds the whole path for cut and uncut entries alike.
  EXPECT_TRUE(Entry(menu, 1)->toolTip().contains(path));
  EXPECT_TRUE(Entry(menu, 0)->toolTip().contains(QStringLiteral("/comics/short.cbz")));
}

TEST_F(RecentComicMenuTest, ChoosingAnExistingComicEmitsItsPath) {
  RecentComicMenu menu(nullptr);
  const std::string path = Comic(QStringLiteral("Saga 001.png"));
  menu.AddRecent(path);
  std::string clicked;
  // The main window opens the comic, which puts it back on top and rebuilds the menu while the
  // entry's trigger is still running.
  QObject::connect(&menu, &RecentComicMenu::RecentClicked, [&](std::string chosen) {
    clicked = chosen;
    menu.AddRecent(chosen);
  });
  // The QPointer turns null once the action is deleted, so the test can tell a deferred deletion
  // from an immediate one.
  QPointer<QAction> chosen = Entry(menu, 0);
  // The watcher records every modal dialog; an existing file must open without any.
  QuorvantaTest::ModalDialogWatcher watcher;
  chosen->trigger();
  EXPECT_EQ(clicked, path);
  EXPECT_TRUE(watcher.Dialogs().empty());
  // The rebuilt menu no longer holds the old action, but the action must stay alive until its
  // trigger returns. Deleting it at once would destroy the object whose slot is running.
  ASSERT_FALSE(chosen.isNull()) << "the running entry was deleted at once";
  EXPECT_FALSE(menu.actions().contains(chosen.data()));
  // Running the posted DeferredDelete events carries out the pending deleteLater, and only then is
  // the old action gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(chosen.isNull());
  // The re-added path is stored once.
  EXPECT_EQ(Stored(), QStringList{QString::fromStdString(path)});
}

TEST_F(RecentComicMenuTest, ChoosingAGoneComicOffersToRemoveIt) {
  // Each case names the kind of gone entry, the answer given to the dialog, and whether the entry
  // should be removed.
  struct Case {
    const char* what;
    QMessageBox::StandardButton answer;
    bool removed;
  } cases[] = {{"missing, Yes", QMessageBox::Yes, true},
               {"missing, No", QMessageBox::No, false},
               {"folder, Yes", QMessageBox::Yes, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QSettings().remove(QStringLiteral("RecentComics"));
    const std::string kept = Comic(QStringLiteral("kept.png"));
    // rfind with position 0 is a starts-with test. The "folder" case uses the test folder itself,
    // an existing directory and not a file, which the menu must also treat as gone.
    const std::string gone = std::string(c.what).rfind("folder", 0) == 0
                                 ? folder.path().toStdString()
                                 : folder.filePath(QStringLiteral("gone.cbz")).toStdString();
    RecentComicMenu menu(nullptr);
    menu.AddRecent(kept);
    // The gone path is added last, so it is entry 0.
    menu.AddRecent(gone);
    QSignalSpy clicked(&menu, &RecentComicMenu::RecentClicked);
    // The watcher answers the dialog it sees with this case's button.
    QuorvantaTest::ModalDialogWatcher watcher({c.answer});
    Entry(menu, 0)->trigger();

    // A gone entry never emits RecentClicked, whatever the answer.
    EXPECT_EQ(clicked.count(), 0);
    ASSERT_EQ(watcher.Dialogs().size(), 1u);
    const auto& box = watcher.Dialogs()[0];
    EXPECT_EQ(box.title, QStringLiteral("Open"));
    EXPECT_EQ(box.text, QStringLiteral("The file no longer exists."));
    EXPECT_EQ(box.informativeText,
              QStringLiteral("Would you like to remove from the recent list?"));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    // On Yes only the kept comic remains; on No both remain, with the gone path still first.
    const QStringList expected =
        c.removed ? QStringList{QString::fromStdString(kept)}
                  : QStringList{QString::fromStdString(gone), QString::fromStdString(kept)};
    EXPECT_EQ(Stored(), expected);
    // The menu is rebuilt to match the store, so its action count follows the stored list.
    EXPECT_EQ(menu.actions().size(), expected.size());
  }
}

} // namespace
