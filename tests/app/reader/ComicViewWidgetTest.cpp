#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "app/common/ProcessObjects.h"
#include "app/common/UserSettings.h"
#include "app/reader/BrowserContent.h"
#include "app/reader/ComicView.h"
#include "app/reader/ComicViewWidget.h"
#include "app/reader/FitMode.h"
#include "app/reader/KeyCommands.h"
#include "app/settings/Configuration.h"
#include "app/settings/PageRotation.h"
#include "app/settings/PerUserKeys.h"
#include "tests/support/core/FifoWatchdog.h"
#include "tests/support/core/HangWatchdog.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"

using Quorvanta::FitMode;
using Quorvanta::ImageView;

// A name that no rename moves, as in a folder made immutable; null while every rename goes through.
std::atomic<const char*> unmovable = nullptr;

// The program's renames reach this one before the C library's, as the executable's own
// definition comes first: a rename of `unmovable` fails as it would in an immutable folder.
extern "C" int rename(const char* from, const char* to) noexcept {
  const char* kept = unmovable;
  if (kept && std::strcmp(from, kept) == 0) {
    errno = EPERM;
    return -1;
  }
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

std::string BuildComic(const QuorvantaTest::TempDir& dir, const std::string& name, int pages) {
  std::vector<QuorvantaTest::ZipEntry> entries;
  const std::string png = QuorvantaTest::MakeImageBytes(20, 30, "PNG").toStdString();
  for (int i = 0; i < pages; ++i)
    entries.push_back({QStringLiteral("p%1.png").arg(100 + i).toStdString(), png});
  const std::string path = dir.File(name);
  QuorvantaTest::BuildZip(path, entries);
  return path;
}

QVariant StoredPage(const std::string& path) {
  return QSettings("Tolvenex", "Quorvanta").value(PerUserKeys::PageMemory(path).name);
}

class ComicViewWidgetTest : public testing::Test {
protected:
  void SetUp() override { Configuration::Instance().RestoreDefaults(false); }

  template <typename T> T* Child(ComicViewWidget& tab, const char* name) {
    return tab.findChild<T*>(name);
  }

  QuorvantaTest::TempDir dir;
};

TEST_F(ComicViewWidgetTest, ReopensAtTheRememberedPageWhenTheComicHasIt) {
  const std::string path = BuildComic(dir, "memory.cbz", 15);
  {
    ComicViewWidget tab(path.c_str());
    tab.GoToPage(12);
  }
  EXPECT_EQ(StoredPage(path).toInt(), 12);
  {
    ComicViewWidget tab(path.c_str());
    bool second = true;
    EXPECT_EQ(tab.GetPage(second), 12);
    EXPECT_FALSE(second);
  }
  const std::string shorter = BuildComic(dir, "shorter.cbz", 5);
  QSettings("Tolvenex", "Quorvanta").setValue(PerUserKeys::PageMemory(shorter).name, 12);
  ComicViewWidget tab(shorter.c_str());
  bool second = false;
  EXPECT_EQ(tab.GetPage(second), 0);
  EXPECT_EQ(tab.GetPageCount(), 5);
}

// A key press sent to the widget, as the user's key would be; whether it was consumed.
bool Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(widget, &event);
  return event.isAccepted();
}

// What each cause of a page change reports. The view's UserPageChange follows a page shown: a
// thumbnail, GoToPage, the first and last page, a rotation, and a click or a full-screen forward
// or back key also when the page did not move; the tab relays each as PageChanged and writes the
// page memory. The tab's own steps emit PageChanged alone, and only when the page moved.
TEST_F(ComicViewWidgetTest, EachCauseReportsThePageAsItsRuleSays) {
  const std::string path = BuildComic(dir, "changes.cbz", 6);
  ComicViewWidget tab(path.c_str());
  tab.resize(600, 400);
  tab.show();
  auto* view = Child<ComicView>(tab, "graphicsView");
  const auto click = [&](int x) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, 10));
  };
  const auto fullScreenKey = [&](int key) {
    tab.RunCommand(KeyAction::FullScreen);
    ASSERT_EQ(view->parentWidget(), nullptr);
    EXPECT_TRUE(Press(view, key));
    EXPECT_TRUE(Press(view, Qt::Key_Escape));
    ASSERT_EQ(view->parentWidget(), &tab);
  };
  const struct Cause {
    const char* cause;
    int start;
    std::function<void()> move;
    int page;    // the page afterwards
    int reports; // UserPageChange emissions
    int changes; // PageChanged emissions
  } causes[] = {
      {"next", 0, [&] { EXPECT_TRUE(tab.NextPage()); }, 1, 0, 1},
      {"previous", 1, [&] { EXPECT_TRUE(tab.PreviousPage()); }, 0, 0, 1},
      {"forward command", 0, [&] { tab.RunCommand(KeyAction::PageForward); }, 1, 0, 1},
      {"next on the last page", 5, [&] { EXPECT_FALSE(tab.NextPage()); }, 5, 0, 0},
      {"previous on the first page", 0, [&] { EXPECT_FALSE(tab.PreviousPage()); }, 0, 0, 0},
      {"thumbnail", 0, [&] { tab.BrowserPageSelected(3); }, 3, 1, 1},
      {"GoToPage", 0, [&] { tab.GoToPage(4); }, 4, 1, 1},
      {"GoToPage of the current page", 4, [&] { tab.GoToPage(4); }, 4, 1, 1},
      {"a page that does not exist", 2, [&] { tab.GoToPage(6); }, 2, 0, 0},
      {"last", 0, [&] { tab.RunCommand(KeyAction::LastPage); }, 5, 1, 1},
      {"first", 5, [&] { tab.RunCommand(KeyAction::FirstPage); }, 0, 1, 1},
      {"first on the first page", 0, [&] { tab.FirstPage(); }, 0, 1, 1},
      {"rotation", 2, [&] { tab.RotateRight(); }, 2, 1, 1},
      {"click on the right", 3, [&] { click(view->width() - 5); }, 4, 1, 1},
      {"click on the left", 3, [&] { click(5); }, 2, 1, 1},
      {"click on the right of the last page", 5, [&] { click(view->width() - 5); }, 5, 1, 1},
      {"click on the left of the first page", 0, [&] { click(5); }, 0, 1, 1},
      {"full-screen forward key", 2, [&] { fullScreenKey(Qt::Key_BracketRight); }, 3, 1, 1},
      {"full-screen back key", 2, [&] { fullScreenKey(Qt::Key_BracketLeft); }, 1, 1, 1},
      {"full-screen forward key on the last page", 5, [&] { fullScreenKey(Qt::Key_BracketRight); },
       5, 1, 1},
      {"full-screen back key on the first page", 0, [&] { fullScreenKey(Qt::Key_BracketLeft); }, 0,
       1, 1},
  };
  QSignalSpy reports(view, &ComicView::UserPageChange);
  QSignalSpy changes(&tab, &ComicViewWidget::PageChanged);
  for (const Cause& c : causes) {
    SCOPED_TRACE(c.cause);
    tab.GoToPage(c.start);
    QCoreApplication::sendPostedEvents(); // the page memory is written from the event loop
    QSettings("Tolvenex", "Quorvanta").remove(PerUserKeys::PageMemory(path).name);
    reports.clear();
    changes.clear();
    c.move();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->CurrentPage(), c.page);
    EXPECT_EQ(reports.count(), c.reports);
    ASSERT_EQ(changes.count(), c.changes);
    if (c.changes == 0) {
      EXPECT_FALSE(StoredPage(path).isValid());
      continue;
    }
    EXPECT_EQ(changes.at(0).at(0).toInt(), c.page);
    EXPECT_FALSE(changes.at(0).at(1).toBool());
    EXPECT_EQ(StoredPage(path).toInt(), c.page);
  }
  SetPageRotation("changes.cbz", 2, 0);
}

TEST_F(ComicViewWidgetTest, ViewTypeButtonsFollowTheViewAndWriteNoPage) {
  const std::string path = BuildComic(dir, "buttons.cbz", 4);
  ComicViewWidget tab(path.c_str());
  tab.show();
  auto* one = Child<QToolButton>(tab, "toolButton1");
  auto* two = Child<QToolButton>(tab, "toolButton2");
  auto* rotate = Child<QToolButton>(tab, "toolButtonRotateRight");
  QSignalSpy changes(&tab, &ComicViewWidget::PageChanged);
  EXPECT_TRUE(one->isChecked());
  one->click(); // the checked button unchecks itself; the view stays in one-page view
  EXPECT_TRUE(one->isChecked());
  EXPECT_FALSE(two->isChecked());
  two->click();
  EXPECT_EQ(Child<ComicView>(tab, "graphicsView")->GetViewType(), ImageView::TwoPage);
  EXPECT_TRUE(two->isChecked());
  EXPECT_FALSE(one->isChecked());
  EXPECT_FALSE(rotate->isEnabled());
  tab.RunCommand(KeyAction::OnePage);
  EXPECT_TRUE(one->isChecked());
  EXPECT_TRUE(rotate->isEnabled());
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(StoredPage(path).isValid());
}

TEST_F(ComicViewWidgetTest, RotationWrapsAndAComicWithoutPagesStoresNothing) {
  const std::string path = BuildComic(dir, "Turn.cbz", 2);
  ComicViewWidget tab(path.c_str());
  const std::vector<int> right = {1, 2, 3, 0};
  for (int expected : right) {
    tab.RotateRight();
    EXPECT_EQ(GetPageRotation("Turn.cbz", 0), expected);
  }
  tab.RotateLeft();
  EXPECT_EQ(GetPageRotation("Turn.cbz", 0), 3);
  tab.RotateRight();

  const std::string empty = dir.File("Empty.cbz");
  QuorvantaTest::BuildZip(empty, {{"readme.txt", "text"}});
  ComicViewWidget emptyTab(empty.c_str());
  emptyTab.RotateRight();
  EXPECT_EQ(GetPageRotation("Empty.cbz", 0), 0);
}

TEST_F(ComicViewWidgetTest, SliderOfAHiddenTabDoesNotZoom) {
  const std::string path = BuildComic(dir, "slider.cbz", 2);
  ComicViewWidget tab(path.c_str());
  auto* slider = Child<QSlider>(tab, "sliderZoom");
  auto* view = Child<ComicView>(tab, "graphicsView");
  EXPECT_EQ(slider->value(), 200) << "the setting's zoom of 2";
  slider->setValue(300);
  EXPECT_DOUBLE_EQ(view->EffectiveScale(), 2);
  tab.show();
  slider->setValue(300 - 25);
  EXPECT_DOUBLE_EQ(view->EffectiveScale(), 2.75);
}

TEST_F(ComicViewWidgetTest, FullScreenDetachesTheViewAndClosingPutsItBack) {
  const std::string path = BuildComic(dir, "full.cbz", 3);
  auto tab = std::make_unique<ComicViewWidget>(path.c_str());
  tab->show();
  QPointer<ComicView> view = Child<ComicView>(*tab, "graphicsView");
  tab->GoToPage(1);
  EXPECT_TRUE(tab->RunCommand(KeyAction::FullScreen));
  EXPECT_EQ(view->parentWidget(), nullptr);
  EXPECT_EQ(view->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(Press(view, Qt::Key_F11)) << "the full-screen key leaves full screen";
  EXPECT_EQ(view->parentWidget(), tab.get());
  EXPECT_EQ(view->windowModality(), Qt::NonModal);
  auto* layout = tab->layout();
  EXPECT_EQ(layout->indexOf(view), 1) << "between the tool column and the strip";
  EXPECT_EQ(view->CurrentPage(), 1);
  EXPECT_FALSE(Press(view, Qt::Key_BracketRight)) << "keys of the view in its tab are not its";
  EXPECT_EQ(view->CurrentPage(), 1);

  tab->RunCommand(KeyAction::FullScreen);
  tab.reset();
  EXPECT_TRUE(view.isNull()) << "a view still detached goes with its tab";
}

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  int page;         // page after the key, starting at 1 of 4
  FitMode fit;      // fit mode after the key, starting from Scaled
  ImageView layout; // view type after the key, starting in one-page view
  int typeReports;  // ViewChanged and ViewTypeChanged emissions
  bool detached;    // still full screen after the key
  double scale;     // relative scale after the key, starting at 2; -1: not checked
};

const KeyCase keyCases[] = {
    {"Forward", Qt::Key_BracketRight, Qt::NoModifier, 2, FitMode::Scaled, ImageView::OnePage, 0,
     true, 2},
    {"Back", Qt::Key_BracketLeft, Qt::NoModifier, 0, FitMode::Scaled, ImageView::OnePage, 0, true,
     2},
    {"FitWidth", Qt::Key_4, Qt::ControlModifier, 1, FitMode::FitWidth, ImageView::OnePage, 0, true,
     -1},
    {"FitHeight", Qt::Key_5, Qt::ControlModifier, 1, FitMode::FitHeight, ImageView::OnePage, 0,
     true, -1},
    {"FitAll", Qt::Key_6, Qt::ControlModifier, 1, FitMode::FitAll, ImageView::OnePage, 0, true, 1},
    {"OnePageReportsAnyway", Qt::Key_1, Qt::ControlModifier, 1, FitMode::Scaled, ImageView::OnePage,
     1, true, 2},
    {"TwoPage", Qt::Key_2, Qt::ControlModifier, 1, FitMode::Scaled, ImageView::TwoPage, 1, true, 2},
    {"First", Qt::Key_Home, Qt::ControlModifier, 0, FitMode::Scaled, ImageView::OnePage, 0, true,
     2},
    {"Last", Qt::Key_End, Qt::ControlModifier, 3, FitMode::Scaled, ImageView::OnePage, 0, true, 2},
    {"ZoomIn", Qt::Key_Plus, Qt::NoModifier, 1, FitMode::Scaled, ImageView::OnePage, 0, true, 2.4},
    {"ZoomOut", Qt::Key_Minus, Qt::NoModifier, 1, FitMode::Scaled, ImageView::OnePage, 0, true,
     1.6},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 1, FitMode::Scaled, ImageView::OnePage, 0, false, 2},
    {"FullScreenKey", Qt::Key_F11, Qt::NoModifier, 1, FitMode::Scaled, ImageView::OnePage, 0, false,
     2},
};

class ComicViewWidgetKeys : public ComicViewWidgetTest,
                            public testing::WithParamInterface<KeyCase> {};

TEST_P(ComicViewWidgetKeys, FullScreenViewActsOnItsKeys) {
  const KeyCase& c = GetParam();
  ComicViewWidget tab(BuildComic(dir, "keys.cbz", 4).c_str());
  tab.resize(400, 300);
  tab.show();
  tab.GoToPage(1);
  auto* view = Child<ComicView>(tab, "graphicsView");
  tab.RunCommand(KeyAction::FullScreen);
  QSignalSpy typeReports(&tab, &ComicViewWidget::ViewTypeChanged);
  QSignalSpy viewChanges(view, &ComicView::ViewChanged);
  EXPECT_TRUE(Press(view, c.key, c.modifiers));
  EXPECT_EQ(viewChanges.count(), c.typeReports) << "the view reports the type its keys ask for";
  EXPECT_EQ(view->CurrentPage(), c.page);
  EXPECT_EQ(view->GetFitMode(), c.fit);
  EXPECT_EQ(view->GetViewType(), c.layout);
  EXPECT_EQ(Child<QToolButton>(tab, "toolButton2")->isChecked(), c.layout == ImageView::TwoPage);
  EXPECT_EQ(typeReports.count(), c.typeReports);
  EXPECT_EQ(view->parentWidget() == nullptr, c.detached);
  if (c.scale > 0) {
    EXPECT_NEAR(view->EffectiveScale(), c.scale, 1e-9);
  }
  Press(view, Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Keys, ComicViewWidgetKeys, testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComicViewWidgetTest, FullScreenViewPassesTheWindowsCommandsOn) {
  ComicViewWidget tab(BuildComic(dir, "window.cbz", 4).c_str());
  tab.show();
  auto* view = Child<ComicView>(tab, "graphicsView");
  tab.RunCommand(KeyAction::FullScreen);
  for (const int key : {Qt::Key_O, Qt::Key_L, Qt::Key_Q, Qt::Key_C})
    EXPECT_FALSE(Press(view, key, Qt::ControlModifier)) << key;
  EXPECT_FALSE(tab.RunCommand(KeyAction::Open));
  EXPECT_FALSE(tab.RunCommand(KeyAction::None));
  EXPECT_EQ(view->parentWidget(), nullptr);
}

// A FIFO put in place of the store's file while the tab is open is moved aside before the page
// memory is written, so the page turn returns.
TEST_F(ComicViewWidgetTest, AFifoInPlaceOfTheStoreDoesNotHoldUpAPageTurn) {
  const std::string path = BuildComic(dir, "fifo.cbz", 4);
  const std::string store = QSettings("Tolvenex", "Quorvanta").fileName().toStdString();
  {
    ComicViewWidget tab(path.c_str());
    tab.GoToPage(1);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(std::remove(store.c_str()), 0);
    ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);
    QuorvantaTest::FifoWatchdog watchdog({store});
    tab.RunCommand(KeyAction::PageForward);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(watchdog.Finish());
  }
  EXPECT_EQ(StoredPage(path).toInt(), 2);
  struct stat kept {};
  ASSERT_EQ(lstat((store + ".bak").c_str(), &kept), 0);
  EXPECT_TRUE(S_ISFIFO(kept.st_mode));
  std::remove((store + ".bak").c_str());
}

// A lock name that cannot be cleared while a tab is open: its next page turn and rotation hold up
// nothing and leave the user's files as they were, also the rotation store's, made before the
// session took over; the session, inside the runtime folder, keeps them. Moves the process's
// per-user stores into the session for good: keep it the last test of the suite (the key cases
// run after it and check no store).
TEST_F(ComicViewWidgetTest, AfterTheSessionTakesOverAnOpenTabLeavesTheUsersFilesAlone) {
  const std::string path = BuildComic(dir, "session.cbz", 4);
  const QString store = QSettings("Tolvenex", "Quorvanta").fileName();
  const std::string rotations = PageRotationSettings.fileName().toStdString();
  ComicViewWidget tab(path.c_str());
  tab.GoToPage(1);
  tab.RotateRight();
  QCoreApplication::sendPostedEvents();
  const std::string userStore = QuorvantaTest::ReadFile(store.toStdString());
  const std::string userRotations = QuorvantaTest::ReadFile(rotations);

  const QString blocker = store + ".lock";
  ASSERT_TRUE(QDir().mkpath(blocker + "/inside"));
  const QByteArray blocked = QFile::encodeName(blocker);
  unmovable = blocked.constData();
  QuorvantaTest::HangWatchdog watchdog([blocker] { QDir(blocker).removeRecursively(); });
  tab.RunCommand(KeyAction::PageForward);
  QCoreApplication::sendPostedEvents(); // the page memory's store meets the name and takes over
  tab.RotateRight();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(watchdog.Finish());
  unmovable = nullptr;

  EXPECT_EQ(QuorvantaTest::ReadFile(store.toStdString()), userStore);
  EXPECT_EQ(QuorvantaTest::ReadFile(rotations), userRotations);
  const UserSettings session;
  EXPECT_TRUE(session.fileName().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + '/'))
      << session.fileName().toStdString();
  EXPECT_EQ(PerUserKeys::PageMemory(path).Read(session), 2);
  EXPECT_EQ(GetPageRotation(PageRotationKey(path), 2), 1);
}

} // namespace
