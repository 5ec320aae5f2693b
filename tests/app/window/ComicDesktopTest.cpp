// The main window: its built form, tool bar and docks, opening comics and its refusals, tabs,
// the status texts, the key commands, the session and the second-instance message.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QMetaMethod>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include "app/common/GuiUtilities.h"
#include "app/launch/ComicHost.h"
#include "app/launch/ComicLaunchEvent.h"
#include "app/reader/BrowserContent.h"
#include "app/reader/ComicView.h"
#include "app/reader/ComicViewWidget.h"
#include "app/reader/DescribedPreviewLabel.h"
#include "app/reader/FitMode.h"
#include "app/reader/ImageView.h"
#include "app/settings/Configuration.h"
#include "app/settings/PerUserKeys.h"
#include "app/widgets/ComicDockWidget.h"
#include "app/widgets/ElidedLabel.h"
#include "app/window/ComicDesktop.h"
#include "app/window/RecentComicMenu.h"
#include "panels/bookmarks/BookmarkViewContent.h"
#include "panels/libraries/LibraryViewContent.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/ModalDialogWatcher.h"

namespace {

// The window's controls, found by their object names and places.
struct Controls {
  // Holds only a reference to the window and looks each control up again on every call. Controls
  // made later, such as the widgets of a new tab, are found, but the object must not outlive the
  // window.
  explicit Controls(ComicDesktop& window) : window(window) {}
  // Null when no action has that name; the tests dereference it directly, so each name used must
  // exist in the window's form.
  QAction* Action(const char* name) const {
    return window.findChild<QAction*>(QLatin1String(name));
  }
  QTabWidget* Tabs() const { return window.findChild<QTabWidget*>(QStringLiteral("tabWidget")); }
  QToolBar* ToolBar() const { return window.findChild<QToolBar*>(QStringLiteral("mainToolBar")); }
  // Docks are found by object name, here "Libraries" or "Bookmarks", anywhere below the window,
  // also while they float.
  QDockWidget* Dock(const char* name) const {
    return window.findChild<QDockWidget*>(QLatin1String(name));
  }
  // The file, page, library and locale labels, in this order.
  QLabel* Label(int index) const {
    // Only direct children of the status bar are taken, so labels nested in other status widgets
    // cannot shift the indexes. The order is the order in which the labels became children; an
    // index past the end is out of range for the list.
    return window.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).at(index);
  }
  QString FileText() const { return Label(0)->text(); }
  QString PageText() const { return Label(1)->text(); }
  // Null whenever the current tab is not a comic tab, for example the home tab, because the cast
  // fails on any other widget.
  ComicViewWidget* Current() const {
    return qobject_cast<ComicViewWidget*>(Tabs()->currentWidget());
  }
  // Gives -1 with no comic tab current. GetPage also fills its out flag, which only the two-page
  // checks need, so it is dropped here.
  int CurrentPage() const {
    bool second = false;
    return Current() ? Current()->GetPage(second) : -1;
  }
  // Texts in tab order, home tab included. After the home tab is closed, a comic tab stands at
  // index 0.
  QStringList TabTexts() const {
    QStringList texts;
    for (int index = 0; index < Tabs()->count(); ++index)
      texts << Tabs()->tabText(index);
    return texts;
  }
  ComicDesktop& window;
};

// The actions that need a comic tab current. The tests expect each of them disabled on first start
// and whenever the home tab is selected.
const char* const NavigationActions[] = {
    "action_FitAll",   "action_FitHeight",  "action_FitWidth", "action_FullScreen",
    "action_PageBack", "action_PageFoward", "action_Next"};

class ComicDesktopTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Clearing the per-user store and restoring the defaults gives every test the first-start
    // state: no stored layout, session, recent list or page memory.
    QSettings().clear();
    Configuration::Instance().RestoreDefaults(true);
  }
  // Restoring the defaults again keeps settings that a test changed, such as the full path or the
  // session reopening, from reaching the next test.
  void TearDown() override { Configuration::Instance().RestoreDefaults(true); }

  // A zip comic of `pages` portrait pages in the test's folder.
  QString Comic(const QString& name, int pages = 5) {
    // Each page is a small 30 x 45 image, so it is portrait.
    std::vector<QuorvantaTest::ZipEntry> entries;
    for (int page = 0; page < pages; ++page) {
      const QByteArray bytes = QuorvantaTest::MakeImageBytes(30, 45, "PNG");
      // Numbering from 10 gives two-digit names for up to 90 pages, so sorting the names as text
      // or as numbers gives the same order: page10.png, page11.png, and so on.
      entries.push_back({"page" + std::to_string(10 + page) + ".png", bytes.toStdString()});
    }
    // The comic lives in the fixture's temporary folder and goes away with it, so names may repeat
    // across tests.
    const QString path = folder.filePath(name);
    QuorvantaTest::BuildZip(path.toStdString(), entries);
    return path;
  }

  // Shown at once, as at a program start; building the window also makes it the current host and
  // instance while it exists.
  std::unique_ptr<ComicDesktop> NewWindow() {
    auto window = std::make_unique<ComicDesktop>();
    window->show();
    return window;
  }

  // One fresh folder per test object, removed when the fixture is destroyed.
  QTemporaryDir folder;
};

TEST_F(ComicDesktopTest, FirstStartShowsTheBuiltLayout) {
  auto window = NewWindow();
  Controls controls(*window);
  // While it exists the window is both the host that launches reach and the instance; once it is
  // destroyed both return null.
  EXPECT_EQ(ComicHost::Current(), window.get());
  EXPECT_EQ(ComicDesktop::Instance(), window.get());
  EXPECT_EQ(window->objectName(), QStringLiteral("ComicDesktopClass"));
  // The designed 1366 x 768, bounded by the screen (800 x 768 on the offscreen test screen).
  const QRect available = window->screen()->availableGeometry();
  EXPECT_EQ(window->size(), QSize(1366, 768).boundedTo(available.size()));
  // The whole window rectangle, not only its size, must lie inside the available area, so bounding
  // the size must not push it off the screen.
  EXPECT_TRUE(available.contains(window->geometry())) << window->geometry().x();
  EXPECT_EQ(window->minimumSize(), QSize(640, 360));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tolvenex Quorvanta :: v2.51-4"));

  // The full tool bar: 46 x 20 icons with their text under them. The collapsed form uses 16 x 16
  // icons without text.
  EXPECT_EQ(controls.ToolBar()->iconSize(), QSize(46, 20));
  EXPECT_EQ(controls.ToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  // Show and Collapse are never visible together: the full tool bar offers only Collapse, the
  // collapsed one only Show.
  EXPECT_FALSE(controls.Action("action_Show")->isVisible());
  EXPECT_TRUE(controls.Action("action_Collapse")->isVisible());

  ASSERT_NE(controls.Dock("Libraries"), nullptr);
  ASSERT_NE(controls.Dock("Bookmarks"), nullptr);
  // Each dock's visibility is mirrored by the check state of its action: libraries shown and
  // docked on the left, bookmarks hidden.
  EXPECT_TRUE(controls.Dock("Libraries")->isVisible());
  EXPECT_EQ(window->dockWidgetArea(controls.Dock("Libraries")), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(controls.Action("action_Libraries")->isChecked());
  EXPECT_FALSE(controls.Dock("Bookmarks")->isVisible());
  EXPECT_FALSE(controls.Action("action_Bookmarks")->isChecked());

  EXPECT_EQ(controls.TabTexts(), QStringList{QStringLiteral("Home")});
  EXPECT_EQ(controls.Tabs()->currentIndex(), 0);
  EXPECT_EQ(controls.FileText(), QStringLiteral("Not viewing a comic"));
  EXPECT_EQ(controls.PageText(), QStringLiteral("---"));
  // The library label counts the comics of all libraries; the store was cleared, so none are
  // configured.
  EXPECT_EQ(controls.Label(2)->text(), QStringLiteral("Library: 0 comic(s)"));
  // The last label shows the system locale's name, for example en_US.
  EXPECT_EQ(controls.Label(3)->text(), QLocale::system().name());
  // Without a comic there is nothing to move or fit, so every navigation action starts disabled.
  for (const char* name : NavigationActions)
    EXPECT_FALSE(controls.Action(name)->isEnabled()) << name;
}

TEST_F(ComicDesktopTest, FormHoldsTheSeventeenActionsWithTheirTexts) {
  struct Row {
    const char* name;
    const char* text;
    const char* toolTip;
  } rows[] = {
      {"action_Open", "&Open", "Open a comic file"},
      {"action_Close", "&Close", "Close the application"},
      {"action_Libraries", "&Libraries", "Show and hide your libraries"},
      {"action_Home", "&Home", "Home page"},
      {"action_PageBack", "B&ack", "Move to the previous page"},
      {"action_PageFoward", "&Foward", "Move to the next page"},
      {"action_Collapse", "Collapse", "Collapse the tool bar"},
      {"action_Show", "Show", "Restore the tool bar size"},
      {"action_FitWidth", "Fit Width", "Fit to the width of the page"},
      {"action_FitHeight", "Fit Height", "Fit to the height of the page"},
      {"action_FitAll", "Fit All", "Fit to both width and height of the page"},
      {"action_Recent", "Recent", "Recently viewed comics"},
      {"actionOptions", "O&ptions", "Open the options for Quorvanta"},
      {"action_FullScreen", "Full", "Switch to full screen mode (F11)"},
      {"action_About", "About", "About Quorvanta"},
      {"action_Next", "Next", "Open the next comic in the series"},
      {"action_Bookmarks", "&Bookmarks", "View and edit your bookmarks"},
  };
  auto window = NewWindow();
  Controls controls(*window);
  for (const Row& row : rows) {
    QAction* action = controls.Action(row.name);
    ASSERT_NE(action, nullptr) << row.name;
    EXPECT_EQ(action->text(), QLatin1String(row.text));
    EXPECT_EQ(action->toolTip(), QLatin1String(row.toolTip));
    // Every action carries an icon of its own.
    EXPECT_FALSE(action->icon().isNull()) << row.name;
    // No action has a shortcut of its own. The key tests below reach the commands through key
    // events sent to the window.
    EXPECT_TRUE(action->shortcut().isEmpty()) << row.name;
  }
}

// The share of the icon's visible pixels that are dark, at `side` pixels.
double DarkShare(const QIcon& icon, int side) {
  // The icon is drawn at side x side and converted to ARGB32, so alpha and colour can be read the
  // same way whatever format the pixmap had.
  const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
  int visible = 0;
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      // Pixels below half opacity count as background and are left out of both counts.
      if (colour.alpha() < 128)
        continue;
      ++visible;
      // Lightness runs from 0 to 255; below 70 counts as dark.
      dark += colour.lightness() < 70 ? 1 : 0;
    }
  // A share of the visible pixels; for example 30 dark of 100 visible gives 0.3. An icon with no
  // visible pixel gives 1, so it fails the check below and is not passed as readable.
  return visible == 0 ? 1 : double(dark) / visible;
}

// Every tool bar icon is a square drawing (nothing squashed into the tool bar) that is not
// mostly dark at the two tool bar sizes.
TEST_F(ComicDesktopTest, ActionIconsAreSquareDrawingsThatReadAtSmallSizes) {
  auto window = NewWindow();
  for (QAction* action : Controls(*window).ToolBar()->actions()) {
    // Separators and entries without an icon, such as embedded widgets, have nothing to measure.
    if (action->isSeparator() || action->icon().isNull())
      continue;
    SCOPED_TRACE(action->objectName().toStdString());
    const QList<QSize> sizes = action->icon().availableSizes();
    ASSERT_FALSE(sizes.isEmpty());
    // Only the first size the icon offers is checked for being square. A non-square source would
    // be squashed into the tool bar's icon box.
    EXPECT_EQ(sizes[0].width(), sizes[0].height());
    for (const int side : {16, 24})
      EXPECT_LT(DarkShare(action->icon(), side), 0.5) << side;
  }
}

// A window stored with its bottom below the screen's edge (as the toolkit's restore left a first
// window pushed down below its title bar) comes back with all of its frame on the screen.
TEST_F(ComicDesktopTest, RestoredWindowThatNoLongerFitsComesBackInside) {
  QRect available;
  {
    auto window = NewWindow();
    available = window->screen()->availableGeometry();
    // Moving the whole available area down by 20 pixels puts the bottom edge 20 pixels below the
    // screen; closing stores that geometry.
    window->setGeometry(available.translated(0, 20));
    window->close();
  }
  auto window = NewWindow();
  // The frame geometry includes the title bar, so the top must also fit inside the area, not only
  // the client rectangle.
  const auto inside = [&] { return available.contains(window->frameGeometry()); };
  // The window may be moved into place only after it is shown, so the check waits for it.
  EXPECT_TRUE(QuorvantaTest::WaitFor(inside))
      << window->frameGeometry().y() << " " << window->frameGeometry().bottom();
}

TEST_F(ComicDesktopTest, ToolBarCollapsesAndItsSizeIsStored) {
  {
    auto window = NewWindow();
    // The tool bar's size is written only when the window closes, so the collapse is made before
    // the close.
    Controls(*window).Action("action_Collapse")->trigger();
    window->close();
  }
  // Stored as MainWindow/MenuFull: false after a collapse, read again by the next window.
  EXPECT_FALSE(QSettings().value(QStringLiteral("MainWindow/MenuFull")).toBool());
  auto window = NewWindow();
  Controls controls(*window);
  EXPECT_EQ(controls.ToolBar()->iconSize(), QSize(16, 16));
  EXPECT_EQ(controls.ToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_TRUE(controls.Action("action_Show")->isVisible());
  EXPECT_FALSE(controls.Action("action_Collapse")->isVisible());
  // Show undoes the collapse in the same window: full icon size again and Show hidden.
  controls.Action("action_Show")->trigger();
  EXPECT_EQ(controls.ToolBar()->iconSize(), QSize(46, 20));
  EXPECT_FALSE(controls.Action("action_Show")->isVisible());
}

TEST_F(ComicDesktopTest, ClosingADockUnchecksItsActionAndTheActionShowsItAgain) {
  auto window = NewWindow();
  Controls controls(*window);
  for (const char* dock : {"Libraries", "Bookmarks"}) {
    // The dock's first letter picks its action: "Libraries" gives action_Libraries, "Bookmarks"
    // gives action_Bookmarks.
    QAction* action = controls.Action(dock[0] == 'L' ? "action_Libraries" : "action_Bookmarks");
    action->setChecked(true);
    EXPECT_TRUE(controls.Dock(dock)->isVisible()) << dock;
    // Closing the dock itself, as its close button would, must clear the action's check.
    controls.Dock(dock)->close();
    EXPECT_FALSE(action->isChecked()) << dock;
    // Checking the action again must show the closed dock again, so the link runs both ways.
    action->setChecked(true);
    EXPECT_TRUE(controls.Dock(dock)->isVisible()) << dock;
  }
}

// Which docks were shown as windows at a time the main window was already exposed: a window
// manager keeps a dock above its main window only when the main window was there when the dock
// was shown (ComicDesktopWindowManagerTest shows it with a real one).
class DockShowRecorder : public QObject {
public:
  // The filter is installed on the application, so it sees every event of every object; the
  // recorder must be made before the window is shown to see the docks' Show events.
  explicit DockShowRecorder(const ComicDesktop& window) : window(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  // Removing the filter here keeps the application from calling into a destroyed recorder.
  ~DockShowRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool ShownAfterTheWindow(const QString& dock) const { return shown.contains(dock); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* dock = qobject_cast<QDockWidget*>(watched);
    // Only floating docks count (a floating dock is a window of its own), and only when the main
    // window already has a native window that is exposed. The handle is null before the window is
    // first shown, so it is tested first.
    if (dock && dock->isWindow() && event->type() == QEvent::Show && window.windowHandle() &&
        window.windowHandle()->isExposed())
      shown.insert(dock->objectName());
    // Returning false lets every event go on to its object unchanged.
    return false;
  }

private:
  const ComicDesktop& window;
  // Object names of the docks seen shown after the main window; a set, so repeated Show events
  // count once.
  QSet<QString> shown;
};

// A dock stored floating comes back as a window above the main window, as it stood when the user
// left it; a docked dock comes back in its area and a hidden one stays hidden, each with its
// action.
TEST_F(ComicDesktopTest, RestoredFloatingDocksStandAboveTheWindow) {
  const struct {
    const char* name;
    const char* action;
    Qt::DockWidgetArea area; // where it stands docked, in its own main window
  } docks[] = {{"Libraries", "action_Libraries", Qt::LeftDockWidgetArea},
               {"Bookmarks", "action_Bookmarks", Qt::BottomDockWidgetArea}};
  struct Layout {
    bool floating;
    bool visible;
  };
  const struct {
    const char* layout;
    Layout stored[2]; // of the libraries and the bookmarks dock
  } cases[] = {
      {"libraries floating", {{true, true}, {false, false}}},
      {"bookmarks floating", {{false, true}, {true, true}}},
      {"both floating", {{true, true}, {true, true}}},
      {"libraries floating and hidden", {{true, false}, {false, true}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.layout);
    // Each row starts from an empty store; otherwise the layout that the last row stored would be
    // restored instead.
    QSettings().clear();
    {
      auto window = NewWindow();
      Controls controls(*window);
      for (int index = 0; index < 2; ++index) {
        // Floating and visibility are set through the dock and its action, as a user would, and
        // the close below stores them.
        controls.Dock(docks[index].name)->setFloating(row.stored[index].floating);
        controls.Action(docks[index].action)->setChecked(row.stored[index].visible);
      }
      window->close();
    }
    ComicDesktop window;
    // The recorder exists before show, so the Show events of docks restored during the window's
    // first show are seen.
    DockShowRecorder recorder(window);
    window.show();
    // The main window must be exposed before the docks are checked; docks shown earlier would not
    // have been recorded.
    ASSERT_TRUE(QuorvantaTest::WaitFor([&] { return window.windowHandle()->isExposed(); }));
    Controls controls(window);
    for (int index = 0; index < 2; ++index) {
      SCOPED_TRACE(docks[index].name);
      const Layout& stored = row.stored[index];
      QDockWidget* dock = controls.Dock(docks[index].name);
      EXPECT_EQ(dock->isFloating(), stored.floating);
      EXPECT_EQ(dock->isVisible(), stored.visible);
      EXPECT_EQ(controls.Action(docks[index].action)->isChecked(), stored.visible);
      // Only a dock that is both floating and visible is shown as a window; a docked or hidden one
      // must not appear in the record.
      EXPECT_EQ(recorder.ShownAfterTheWindow(QLatin1String(docks[index].name)),
                stored.floating && stored.visible);
      if (!stored.floating) {
        // A docked dock is a child of its main window, which is asked for the area it stands in.
        EXPECT_EQ(qobject_cast<QMainWindow*>(dock->parentWidget())->dockWidgetArea(dock),
                  docks[index].area);
      }
    }
    window.close();
  }
}

// On a 1024 x 600 screen (the 1022 x 575 inside a window manager's frame), with and without the
// bookmarks dock, the zoom slider's handle travels at least 3 pixels for each of its 12 steps.
TEST_F(ComicDesktopTest, ZoomSliderKeepsATrackOnASmallScreenWithTheBookmarksShown) {
  const QString comic = Comic(QStringLiteral("Small 001.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  window->resize(1022, 575);
  LaunchComic(comic, -1);
  auto* slider = controls.Current()->findChild<QSlider*>(QStringLiteral("sliderZoom"));
  // The number of steps across the range; for example a range of 0 to 12 with a single step of 1
  // gives 12.
  const int steps = (slider->maximum() - slider->minimum()) / slider->singleStep();
  const auto travel = [&] {
    // The handle's travel along the height, so a vertical slider: its height less the handle's
    // length. With 12 steps it must be at least 36 pixels.
    return slider->height() - slider->style()->pixelMetric(QStyle::PM_SliderLength);
  };
  for (const bool docked : {false, true}) {
    controls.Action("action_Bookmarks")->setChecked(docked);
    // The layout changes after the dock is shown or hidden, so the check waits; its result is not
    // asserted, and the check below reports a failure.
    QuorvantaTest::WaitFor(
        [&] { return controls.Dock("Bookmarks")->isVisible() == docked && travel() >= 3 * steps; });
    EXPECT_GE(travel(), 3 * steps) << "bookmarks shown: " << docked;
  }
}

// A library that cannot be read at start: its box stands in the middle of the window's frame, not
// alone in a corner of the screen, before the window is shown.
TEST_F(ComicDesktopTest, StartUpBoxOfAnUnreadableLibraryStandsOverTheWindow) {
  // The library points at a folder that was never made, so reading it at start fails.
  Configuration::Instance().AddLibrary("Gone", folder.filePath(QStringLiteral("moved")).toUtf8());
  // The watcher answers No to the box that appears at start; the library must still exist
  // afterwards.
  QuorvantaTest::ModalDialogWatcher watcher({QMessageBox::No});
  auto window = NewWindow();
  ASSERT_EQ(watcher.Titles(), QStringList{QStringLiteral("Library")});
  const QRect frame = window->frameGeometry();
  // The middle third of the frame in both directions: for a 900 x 600 frame at the origin this is
  // the rectangle from (300, 200), 300 x 200 in size.
  const QRect middle(frame.topLeft() + QPoint(frame.width(), frame.height()) / 3, frame.size() / 3);
  const QRect box = watcher.Dialogs()[0].frame;
  EXPECT_TRUE(middle.contains(box.center()))
      << box.x() << "," << box.y() << " in " << frame.x() << "," << frame.y() << " "
      << frame.width() << "x" << frame.height();
  // Answering No keeps the unreadable library in the configuration.
  EXPECT_NE(Configuration::Instance().GetLibrary("Gone"), nullptr);
}

// The current tab's page view, also while it is detached: the tab's focus proxy.
ComicView* CurrentView(const Controls& controls) {
  // Null when the current tab is not a comic tab or its focus proxy is not a page view.
  return qobject_cast<ComicView*>(controls.Current()->focusProxy());
}

// The named slots are private. The template arguments of an explicit instantiation may name
// them, so each instantiation of SlotLink below enters a check under its slot's signature before
// main: whether the sender's signal is connected to that member function itself, not to a lambda
// with the same effect. The check disconnects what it finds.
using SlotCheck = bool (*)(QObject* sender, ComicDesktop& window);

// The map is a function-local static, so it is built on first use. Each SlotLink's static
// initializer therefore finds it ready, whatever order the statics of this file are initialized
// in.
std::map<std::string, SlotCheck>& SlotChecks() {
  static std::map<std::string, SlotCheck> checks;
  return checks;
}

// A class type that can be a template argument, so a string literal can name each SlotLink. Size
// counts the terminating null, so text stays a C string.
template <std::size_t Size> struct Signature {
  constexpr Signature(const char (&signature)[Size]) { std::copy_n(signature, Size, text); }
  char text[Size];
};

// The sender's class comes from the class of the signal's member pointer. The cast gives null when
// the object found by name is of another class, and the disconnect then fails.
template <typename Sender, typename... Arguments>
Sender* AsSender(QObject* sender, void (Sender::*)(Arguments...)) {
  return qobject_cast<Sender*>(sender);
}

// An explicit instantiation may name private members in its template arguments, so each
// instantiation below reaches a private slot of the window without being a friend.
template <Signature slot, auto signal, auto member> struct SlotLink {
  static bool Connected(QObject* sender, ComicDesktop& window) {
    // True only when a connection from exactly this signal of this sender to this member function
    // of the window existed. A lambda connected to the same signal does not match. The connection
    // is removed, so the check must come after the slot has been driven.
    return QObject::disconnect(AsSender(sender, signal), signal, &window, member);
  }
  // Initialized while the program starts, before main; the comma expression registers the check
  // under the slot's signature text and leaves true.
  static inline const bool entered = (SlotChecks()[slot.text] = &Connected, true);
};

// The signature text must equal the row's slot text in the test below character for character, or
// the lookup there finds no entry.
template struct SlotLink<"ViewLibrariesToggled(bool)", &QAction::toggled,
                         &ComicDesktop::ViewLibrariesToggled>;
template struct SlotLink<"ViewBookmarksToggled(bool)", &QAction::toggled,
                         &ComicDesktop::ViewBookmarksToggled>;
template struct SlotLink<"CloseTriggered()", &QAction::triggered, &ComicDesktop::CloseTriggered>;
template struct SlotLink<"ShowToolbarTriggered()", &QAction::triggered,
                         &ComicDesktop::ShowToolbarTriggered>;
template struct SlotLink<"CollapseToolbarTriggered()", &QAction::triggered,
                         &ComicDesktop::CollapseToolbarTriggered>;
// Both dock slots listen to the dock's own closeTriggered signal; the sender is the dock found by
// its object name.
template struct SlotLink<"LibrariesCloseTriggered()", &ComicDockWidget::closeTriggered,
                         &ComicDesktop::LibrariesCloseTriggered>;
template struct SlotLink<"BookmarksCloseTriggered()", &ComicDockWidget::closeTriggered,
                         &ComicDesktop::BookmarksCloseTriggered>;
template struct SlotLink<"PageFitAllTriggered()", &QAction::triggered,
                         &ComicDesktop::PageFitAllTriggered>;
template struct SlotLink<"PageFitWidthTriggered()", &QAction::triggered,
                         &ComicDesktop::PageFitWidthTriggered>;
template struct SlotLink<"PageFitHeightTriggered()", &QAction::triggered,
                         &ComicDesktop::PageFitHeightTriggered>;
template struct SlotLink<"PageForwardTriggered()", &QAction::triggered,
                         &ComicDesktop::PageForwardTriggered>;
template struct SlotLink<"PageBackTriggered()", &QAction::triggered,
                         &ComicDesktop::PageBackTriggered>;
// Full screen is reached through the action's triggered signal, although the slot's name speaks of
// a click.
template struct SlotLink<"FullscreenClicked()", &QAction::triggered,
                         &ComicDesktop::FullscreenClicked>;

// Each private slot of the window that its actions and docks reach, by its name, run through its
// action or signal with a comic current at page 2 (0-based) of 5, its effect, and the connection
// of that signal to the slot itself.
TEST_F(ComicDesktopTest, EachNamedSlotRunsFromItsActionOrSignal) {
  using Quorvanta::FitMode;
  // Makes a check that the current page view ended in the given fit mode.
  const auto fitOf = [](FitMode mode) {
    return [mode](Controls& p) { EXPECT_EQ(CurrentView(p)->GetFitMode(), mode); };
  };
  // Makes a check of the whole tool bar state: icon size, button style and which one of Show and
  // Collapse is visible.
  const auto toolbarIs = [](bool full) {
    return [full](Controls& p) {
      EXPECT_EQ(p.ToolBar()->iconSize(), full ? QSize(46, 20) : QSize(16, 16));
      EXPECT_EQ(p.ToolBar()->toolButtonStyle(),
                full ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
      EXPECT_EQ(p.Action("action_Show")->isVisible(), !full);
      EXPECT_EQ(p.Action("action_Collapse")->isVisible(), full);
    };
  };
  const struct Row {
    const char* slot;
    const char* sender; // the object name of the action or dock whose signal reaches the slot
    std::function<void(Controls&)> drive;
    std::function<void(Controls&)> check;
  } rows[] = {
      {"ViewLibrariesToggled(bool)", "action_Libraries",
       [](Controls& p) { p.Action("action_Libraries")->setChecked(false); },
       [](Controls& p) { EXPECT_FALSE(p.Dock("Libraries")->isVisible()); }},
      {"ViewBookmarksToggled(bool)", "action_Bookmarks",
       [](Controls& p) { p.Action("action_Bookmarks")->setChecked(true); },
       [](Controls& p) { EXPECT_TRUE(p.Dock("Bookmarks")->isVisible()); }},
      {"CloseTriggered()", "action_Close", [](Controls& p) { p.Action("action_Close")->trigger(); },
       [](Controls& p) {
         // Close must go through the window's close handling, which stores the tool bar size; a
         // window only hidden would leave MainWindow/MenuFull unstored.
         EXPECT_FALSE(p.window.isVisible());
         EXPECT_TRUE(QSettings().contains(QStringLiteral("MainWindow/MenuFull")))
             << "closed through closeEvent";
       }},
      {"ShowToolbarTriggered()", "action_Show",
       [](Controls& p) {
         // Collapsing first gives Show something to undo; on the full tool bar Show would change
         // nothing.
         p.Action("action_Collapse")->trigger();
         p.Action("action_Show")->trigger();
       },
       toolbarIs(true)},
      {"CollapseToolbarTriggered()", "action_Collapse",
       [](Controls& p) { p.Action("action_Collapse")->trigger(); }, toolbarIs(false)},
      {"LibrariesCloseTriggered()", "Libraries", [](Controls& p) { p.Dock("Libraries")->close(); },
       [](Controls& p) { EXPECT_FALSE(p.Action("action_Libraries")->isChecked()); }},
      {"BookmarksCloseTriggered()", "Bookmarks",
       [](Controls& p) {
         // The bookmarks dock starts hidden, so it is shown before it can be closed.
         p.Action("action_Bookmarks")->setChecked(true);
         p.Dock("Bookmarks")->close();
       },
       [](Controls& p) { EXPECT_FALSE(p.Action("action_Bookmarks")->isChecked()); }},
      {"PageFitAllTriggered()", "action_FitAll",
       [](Controls& p) { p.Action("action_FitAll")->trigger(); }, fitOf(FitMode::FitAll)},
      {"PageFitWidthTriggered()", "action_FitWidth",
       [](Controls& p) { p.Action("action_FitWidth")->trigger(); }, fitOf(FitMode::FitWidth)},
      {"PageFitHeightTriggered()", "action_FitHeight",
       [](Controls& p) { p.Action("action_FitHeight")->trigger(); }, fitOf(FitMode::FitHeight)},
      {"PageForwardTriggered()", "action_PageFoward",
       [](Controls& p) { p.Action("action_PageFoward")->trigger(); },
       [](Controls& p) { EXPECT_EQ(p.CurrentPage(), 3); }},
      {"PageBackTriggered()", "action_PageBack",
       [](Controls& p) { p.Action("action_PageBack")->trigger(); },
       [](Controls& p) { EXPECT_EQ(p.CurrentPage(), 1); }},
      {"FullscreenClicked()", "action_FullScreen",
       [](Controls& p) { p.Action("action_FullScreen")->trigger(); },
       [](Controls& p) {
         // Full screen takes the page view out of its tab into a window of its own without a
         // parent, and makes it application modal.
         ComicView* view = CurrentView(p);
         EXPECT_EQ(view->parentWidget(), nullptr);
         EXPECT_EQ(view->windowModality(), Qt::ApplicationModal);
       }},
  };
  const QString comic = Comic(QStringLiteral("Slots 001.cbz"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slot);
    // Each row starts from an empty store; the close row stores the tool bar size and the launches
    // store the page and the recent list.
    QSettings().clear();
    auto window = NewWindow();
    Controls controls(*window);
    const QMetaObject* meta = window->metaObject();
    // The slot is looked up by its normalized signature; -1 means the window has no such slot.
    const int slot = meta->indexOfSlot(row.slot);
    ASSERT_GE(slot, 0);
    // The slot must stay private, so only its connections can reach it.
    EXPECT_EQ(meta->method(slot).access(), QMetaMethod::Private);
    // Page 2 of 5 leaves room to move both ways: forward gives 3, back gives 1.
    LaunchComic(comic, 2);
    // The launch starts in the scaled mode, so a fit row passes only when its slot changed the
    // mode.
    ASSERT_EQ(CurrentView(controls)->GetFitMode(), FitMode::Scaled);
    row.drive(controls);
    row.check(controls);
    const auto check = SlotChecks().find(row.slot);
    ASSERT_NE(check, SlotChecks().end()) << "no SlotLink";
    // Runs after the drive and the check, since it removes the connection it finds.
    EXPECT_TRUE(check->second(window->findChild<QObject*>(QLatin1String(row.sender)), *window))
        << "the signal of " << row.sender << " does not reach the slot itself";
  }
}

TEST_F(ComicDesktopTest, RefusedOpeningsShowTheirBoxAndChangeNothing) {
  // A folder whose name ends in .cbz, so the extension alone does not let it through.
  QDir(folder.path()).mkdir(QStringLiteral("folder.cbz"));
  const QString fifo = folder.filePath(QStringLiteral("pipe.cbz"));
  // A named pipe readable and writable by the owner only. Like the folder it is no regular file,
  // and it is refused as a missing file rather than opened.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Image bytes under a .txt name: refused for its extension, whatever its content.
  QuorvantaTest::WriteImageFile(folder.filePath(QStringLiteral("notes.txt")), 4, 4, "PNG");
  struct Case {
    QString path;
    const char* text;
  } cases[] = {
      {folder.filePath(QStringLiteral("notes.txt")),
       "The specified file is not a recognized comic file."},
      {folder.filePath(QStringLiteral("noextension")),
       "The specified file is not a recognized comic file."},
      {folder.filePath(QStringLiteral("gone.cbz")), "The file no longer exists."},
      {folder.filePath(QStringLiteral("folder.cbz")), "The file no longer exists."},
      {fifo, "The file no longer exists."},
  };
  auto window = NewWindow();
  Controls controls(*window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // A new watcher per case, so only the box of this launch is counted.
    QuorvantaTest::ModalDialogWatcher watcher;
    LaunchComic(c.path, -1);
    ASSERT_EQ(watcher.Dialogs().size(), 1u);
    EXPECT_EQ(watcher.Dialogs()[0].title, QStringLiteral("Open"));
    EXPECT_EQ(watcher.Dialogs()[0].text, QLatin1String(c.text));
    EXPECT_EQ(watcher.Dialogs()[0].icon, QMessageBox::Critical);
    // A refused opening adds no tab, keeps the home tab current and leaves the recent list empty.
    EXPECT_EQ(controls.Tabs()->count(), 1);
    EXPECT_EQ(controls.Tabs()->currentIndex(), 0);
    EXPECT_TRUE(QSettings().value(QStringLiteral("RecentComics")).toStringList().isEmpty());
  }
}

TEST_F(ComicDesktopTest, OpeningTheSamePathAgainSelectsItsTab) {
  const QString first = Comic(QStringLiteral("Book 001.cbz"));
  // A name that differs only in case is a second file on a case-sensitive file system.
  const QString other = Comic(QStringLiteral("book 001.cbz")); // another file on this platform
  auto window = NewWindow();
  Controls controls(*window);
  LaunchComic(first, -1);
  LaunchComic(other, -1);
  // Home plus the two comics gives three tabs, the last one opened current.
  EXPECT_EQ(controls.Tabs()->count(), 3);
  EXPECT_EQ(QString::fromStdString(controls.Current()->GetComicPath()), other);

  // Opening a path that already has a tab adds none; it selects that tab, index 1, and moves to
  // the given page.
  LaunchComic(first, 3);
  EXPECT_EQ(controls.Tabs()->count(), 3);
  EXPECT_EQ(controls.Tabs()->currentIndex(), 1);
  EXPECT_EQ(controls.CurrentPage(), 3);
  LaunchComic(first, -1); // a negative page keeps the page
  EXPECT_EQ(controls.CurrentPage(), 3);
  // The most recent first and without duplicates: the launches first, other, first give first then
  // other.
  EXPECT_EQ(QSettings().value(QStringLiteral("RecentComics")).toStringList(),
            (QStringList{first, other}));
  EXPECT_TRUE(window->IsComicOpen(first));
  // A path is matched exactly, case included, so the upper-case name is not open.
  EXPECT_FALSE(window->IsComicOpen(folder.filePath(QStringLiteral("BOOK 001.cbz"))));

  // Closing by path removes that comic's tab only.
  window->CloseComic(first);
  EXPECT_EQ(controls.Tabs()->count(), 2);
  EXPECT_FALSE(window->IsComicOpen(first));
}

TEST_F(ComicDesktopTest, StatusFollowsTheCurrentTabAndShowsFileNamesAsText) {
  // The name holds an ampersand and something that looks like a tag, to show how tabs and labels
  // take them.
  const QString comic = Comic(QStringLiteral("Tom & <b>Jerry 002.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  LaunchComic(comic, -1);
  // In a tab text a single ampersand marks a mnemonic, so it is doubled to be shown; "002" in the
  // file name is shown as "#2".
  EXPECT_EQ(controls.Tabs()->tabText(1), QStringLiteral("Tom && <b>Jerry #2"));
  EXPECT_EQ(controls.Tabs()->tabIcon(1).isNull(), false);
  // The file label is plain text, so "<b>" is shown as typed.
  EXPECT_EQ(controls.FileText(), QStringLiteral("File: Tom & <b>Jerry #2"));
  EXPECT_EQ(controls.Label(0)->textFormat(), Qt::PlainText);
  // Pages are counted from 1 in the status: page 0 shows as "Page: 1 of 5".
  EXPECT_EQ(controls.PageText(), QStringLiteral("Page: 1 of 5"));
  // On the first page only the forward move is enabled.
  EXPECT_FALSE(controls.Action("action_PageBack")->isEnabled());
  EXPECT_TRUE(controls.Action("action_PageFoward")->isEnabled());

  controls.Action("action_PageFoward")->trigger();
  EXPECT_EQ(controls.PageText(), QStringLiteral("Page: 2 of 5"));
  EXPECT_TRUE(controls.Action("action_PageBack")->isEnabled());

  // The full path setting takes effect on the shown label at once, without opening the comic
  // again.
  Configuration::Instance().SetShowFullPath(true);
  EXPECT_EQ(controls.FileText(), QStringLiteral("File: ") + comic);
  Configuration::Instance().SetShowFullPath(false);

  controls.Tabs()->setCurrentIndex(0);
  // Selecting the home tab resets the status and disables the navigation.
  EXPECT_EQ(controls.FileText(), QStringLiteral("Not viewing a comic"));
  for (const char* name : NavigationActions)
    EXPECT_FALSE(controls.Action(name)->isEnabled()) << name;
}

// One key of each reader command: page moves, fit modes, one or two pages, zoom, full screen.
const std::pair<int, Qt::KeyboardModifiers> ReaderKeys[] = {
    {Qt::Key_BracketRight, Qt::NoModifier}, {Qt::Key_BracketLeft, Qt::NoModifier},
    {Qt::Key_Home, Qt::ControlModifier},    {Qt::Key_End, Qt::ControlModifier},
    {Qt::Key_4, Qt::ControlModifier},       {Qt::Key_5, Qt::ControlModifier},
    {Qt::Key_6, Qt::ControlModifier},       {Qt::Key_1, Qt::ControlModifier},
    {Qt::Key_2, Qt::ControlModifier},       {Qt::Key_Plus, Qt::NoModifier},
    {Qt::Key_Minus, Qt::NoModifier},        {Qt::Key_F11, Qt::NoModifier},
};

// Sends a key press to the window; returns whether it was consumed (not passed to the base).
bool Press(ComicDesktop& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = QString()) {
  // An event starts accepted, and a widget's default key handler ignores it. Accepted after
  // sending therefore means the window's own handler kept the key.
  QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  // Sent synchronously, so the command has run when this returns.
  QApplication::sendEvent(&window, &event);
  return event.isAccepted();
}

TEST_F(ComicDesktopTest, KeyCommandsActOnTheCurrentComic) {
  struct Row {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(Controls&)> check;
  } rows[] = {
      {"] next page", Qt::Key_BracketRight, Qt::NoModifier,
       [](Controls& p) { EXPECT_EQ(p.CurrentPage(), 1); }},
      {"Ctrl+End last page", Qt::Key_End, Qt::ControlModifier,
       [](Controls& p) { EXPECT_EQ(p.CurrentPage(), 4); }},
      {"[ at the first page", Qt::Key_BracketLeft, Qt::NoModifier,
       [](Controls& p) { EXPECT_EQ(p.CurrentPage(), 0); }},
      {"Ctrl+2 two pages", Qt::Key_2, Qt::ControlModifier,
       [](Controls& p) {
         bool second = false;
         p.Current()->GetPage(second);
         EXPECT_TRUE(second);
       }},
      {"Ctrl+L hides the libraries", Qt::Key_L, Qt::ControlModifier,
       [](Controls& p) {
         EXPECT_FALSE(p.Action("action_Libraries")->isChecked());
         EXPECT_FALSE(p.Dock("Libraries")->isVisible());
       }},
      {"Ctrl+Tab wraps to the first tab", Qt::Key_Tab, Qt::ControlModifier,
       [](Controls& p) { EXPECT_EQ(p.Tabs()->currentIndex(), 0); }},
      {"Home selects the home tab", Qt::Key_Home, Qt::NoModifier,
       [](Controls& p) { EXPECT_EQ(p.Tabs()->currentIndex(), 0); }},
      {"Ctrl+C closes the comic tab", Qt::Key_C, Qt::ControlModifier,
       [](Controls& p) { EXPECT_EQ(p.TabTexts(), QStringList{QStringLiteral("Home")}); }},
      {"Ctrl+F with the panel's dock hidden", Qt::Key_F, Qt::ControlModifier,
       [](Controls& p) { EXPECT_EQ(p.Tabs()->currentIndex(), 1); }},
  };
  const QString comic = Comic(QStringLiteral("Keys 001.cbz"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto window = NewWindow();
    Controls controls(*window);
    // Each row has a fresh window with the comic at page 0 in tab 1, so the rows do not depend on
    // each other.
    LaunchComic(comic, 0);
    ASSERT_EQ(controls.Tabs()->currentIndex(), 1);
    // Every listed key is consumed by the window.
    EXPECT_TRUE(Press(*window, row.key, row.modifiers));
    row.check(controls);
  }
}

// The window's causes of a move (its keys, its tool bar, a launch at a page) report through the
// tab's PageChanged, once; its page keys and tools report nothing when the page did not move.
TEST_F(ComicDesktopTest, EveryMoveOfTheWindowIsReportedOnceAndOnlyThen) {
  const QString comic = Comic(QStringLiteral("Moves 001.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  LaunchComic(comic, 0);
  const QuorvantaTest::PageMove moves[] = {
      {"] key", 1, [&] { Press(*window, Qt::Key_BracketRight); }, 2},
      {"[ key", 1, [&] { Press(*window, Qt::Key_BracketLeft); }, 0},
      {"Ctrl+End key", 1, [&] { Press(*window, Qt::Key_End, Qt::ControlModifier); }, 4},
      {"forward tool", 1, [&] { controls.Action("action_PageFoward")->trigger(); }, 2},
      {"back tool", 1, [&] { controls.Action("action_PageBack")->trigger(); }, 0},
      {"launch at a page", 1, [&] { LaunchComic(comic, 3); }, 3},
      {"] key on the last page", 4, [&] { Press(*window, Qt::Key_BracketRight); }, -1},
      {"[ key on the first page", 0, [&] { Press(*window, Qt::Key_BracketLeft); }, -1},
      {"forward tool on the last page", 4, [&] { controls.Action("action_PageFoward")->trigger(); },
       -1},
  };
  QSignalSpy changes(controls.Current(), &ComicViewWidget::PageChanged);
  for (const auto& m : moves) {
    SCOPED_TRACE(m.cause);
    // The start page is set before the spy is cleared, so the signal of this set-up move is not
    // counted.
    controls.Current()->GoToPage(m.start);
    changes.clear();
    m.move();
    // A move whose expected page is -1 must send no PageChanged and leave the page where it
    // started; for example ] on page 4 of 5 sends nothing and stays on 4.
    ASSERT_EQ(changes.count(), m.page < 0 ? 0 : 1);
    EXPECT_EQ(controls.CurrentPage(), m.page < 0 ? m.start : m.page);
    // The status follows every move, one-based.
    EXPECT_EQ(controls.PageText(), QStringLiteral("Page: %1 of 5").arg(controls.CurrentPage() + 1));
  }
}

// The state a reader command leaves in a comic tab.
struct ReaderState {
  // Zero-based page of the view.
  int page;
  Quorvanta::FitMode fit;
  Quorvanta::ImageView layout;
  double scale;
  // True when the view has no parent, that is when it stands detached as a full-screen window.
  bool fullScreen;
};

ReaderState StateOf(const ComicView& view) {
  return {view.CurrentPage(), view.GetFitMode(), view.GetViewType(), view.EffectiveScale(),
          view.parentWidget() == nullptr};
}

// The reader's keys do the same from the window and from a tab's full-screen view; the
// full-screen key switches full screen in both, on from the window and off from the view.
TEST_F(ComicDesktopTest, ReaderKeysActAlikeInTheWindowAndInFullScreen) {
  const QString comic = Comic(QStringLiteral("Alike 001.cbz"));
  for (const auto& [key, modifiers] : ReaderKeys) {
    SCOPED_TRACE(key);
    // Indexed by the full-screen flag: entry 0 for the key pressed in the window, entry 1 for the
    // key pressed in the full-screen view.
    std::optional<ReaderState> states[2];
    for (const bool fullScreen : {false, true}) {
      QSettings().clear();
      auto window = NewWindow();
      Controls controls(*window);
      LaunchComic(comic, 2);
      auto* view = controls.Current()->findChild<ComicView*>();
      if (fullScreen) {
        // F11 first detaches the view, so the key under test is then sent to the view itself.
        EXPECT_TRUE(Press(*window, Qt::Key_F11));
        ASSERT_EQ(view->parentWidget(), nullptr);
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view, &event);
        EXPECT_TRUE(event.isAccepted());
      } else {
        EXPECT_TRUE(Press(*window, key, modifiers));
      }
      states[fullScreen] = StateOf(*view);
      // Turns the flag into whether this key switched full screen. F11 in the window gives true;
      // F11 in the full-screen view reattaches it, giving false, and XOR with true gives true
      // again. Other keys give false in both.
      states[fullScreen]->fullScreen ^= fullScreen; // whether the key switched full screen
    }
    ASSERT_TRUE(states[0] && states[1]);
    EXPECT_EQ(states[0]->page, states[1]->page);
    EXPECT_EQ(states[0]->fit, states[1]->fit);
    EXPECT_EQ(states[0]->layout, states[1]->layout);
    // The zoom must come out the same wherever the key was pressed; compared within floating-point
    // rounding.
    EXPECT_DOUBLE_EQ(states[0]->scale, states[1]->scale);
    EXPECT_EQ(states[0]->fullScreen, states[1]->fullScreen);
  }
}

TEST_F(ComicDesktopTest, KeyCommandsWithTheHomeTabCurrentDoNothingButAreConsumed) {
  const QString comic = Comic(QStringLiteral("Home 001.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  // The comic is left at page 2 to check afterwards that no key moved it.
  LaunchComic(comic, 2);
  controls.Tabs()->setCurrentIndex(0);
  for (const auto& [key, modifiers] : ReaderKeys) {
    // With the home tab current, each reader key is still consumed, and the home tab stays
    // current.
    EXPECT_TRUE(Press(*window, key, modifiers)) << key;
    EXPECT_EQ(controls.Tabs()->currentIndex(), 0) << key;
  }
  controls.Tabs()->setCurrentIndex(1);
  // The comic tab kept page 2, shown as "Page: 3 of 5": none of the keys reached it.
  EXPECT_EQ(controls.CurrentPage(), 2);
  EXPECT_EQ(controls.PageText(), QStringLiteral("Page: 3 of 5"));
  // Keys without a command reach the base class, which ignores them.
  EXPECT_FALSE(Press(*window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
}

// A key press sent to the widget that has the keyboard focus, as the user's key would be.
void PressOnFocus(ComicDesktop& window, int key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = window.focusWidget();
  ASSERT_NE(focus, nullptr);
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  // Sent to the focus widget, not to the window. A key that widget ignores goes on to its parents
  // and so reaches the window's handler.
  QApplication::sendEvent(focus, &event);
}

TEST_F(ComicDesktopTest, KeyCommandsReachTheWindowWhateverWidgetInTheTabHasTheFocus) {
  struct Row {
    const char* what;
    // Which widget gets the focus before the key is sent.
    bool homeTab; // the home page's browser has the focus, else the comic's zoom slider
    int key;
    Qt::KeyboardModifiers modifiers;
    QStringList tabs; // the tab texts afterwards
    int currentTab;
    int page; // the comic's page afterwards
  } rows[] = {
      {"Ctrl+C closes the home tab", true, Qt::Key_C, Qt::ControlModifier, {"Keys #1"}, 0, 2},
      {"Ctrl+Tab leaves the home tab",
       true,
       Qt::Key_Tab,
       Qt::ControlModifier,
       {"Home", "Keys #1"},
       1,
       2},
      {"Ctrl+End is not the browser's",
       true,
       Qt::Key_End,
       Qt::ControlModifier,
       {"Home", "Keys #1"},
       0,
       2},
      {"Home selects the home tab", false, Qt::Key_Home, Qt::NoModifier, {"Home", "Keys #1"}, 0, 2},
      {"] turns the page", false, Qt::Key_BracketRight, Qt::NoModifier, {"Home", "Keys #1"}, 1, 3},
  };
  const QString comic = Comic(QStringLiteral("Keys 001.cbz"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto window = NewWindow();
    Controls controls(*window);
    LaunchComic(comic, 2);
    if (row.homeTab) {
      controls.Tabs()->setCurrentIndex(0);
      // The home page's browser takes the focus, so the key starts there.
      controls.Tabs()->widget(0)->findChild<QTextBrowser*>()->setFocus();
    } else {
      controls.Current()->findChild<QSlider*>(QStringLiteral("sliderZoom"))->setFocus();
    }
    PressOnFocus(*window, row.key, row.modifiers);
    EXPECT_EQ(controls.TabTexts(), row.tabs);
    EXPECT_EQ(controls.Tabs()->currentIndex(), row.currentTab);
    bool second = false;
    // Looked up directly, because the current tab may be the home tab, where Current() gives null.
    EXPECT_EQ(window->findChild<ComicViewWidget*>()->GetPage(second), row.page);
  }
}

// Makes the window of `widget` the active one and gives `widget` the focus, as a click on it does.
void ClickFocus(QWidget& widget) {
  widget.window()->activateWindow();
  // Activation arrives through the platform, later than the call, so the test waits for it.
  ASSERT_TRUE(
      QuorvantaTest::WaitFor([&] { return QApplication::activeWindow() == widget.window(); }));
  // The focus is given with the mouse reason, as a click gives it.
  widget.setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), &widget);
}

// A key typed by the user, with the text a keyboard gives it: it goes to the active window, which
// hands it to its focus widget. (QTest's key clicks on a window pass their delay as the event's
// key count, and the key commands refuse a count other than 1.)
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = QGuiApplication::focusWindow();
  ASSERT_NE(window, nullptr);
  // Plain printable keys carry their lower-case character as text, for example Qt::Key_E (0x45)
  // gives "e". Keys with modifiers, and keys at 0x7f and above, carry none.
  const QString text =
      modifiers == Qt::NoModifier && key < 0x7f ? QString(QChar(key)).toLower() : QString();
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    qt_handleKeyEvent(window, type, key, modifiers, text);
}

// Whether the window that `widget` stands in is the active one and `widget` has the focus.
bool HasTheKeys(const QWidget* widget) {
  // Both must hold: a widget may have focus in a window that is not active.
  return QApplication::activeWindow() == widget->window() && QApplication::focusWidget() == widget;
}

// A key typed in a panel runs the window's command when the panel's widget leaves it, and stays
// with that widget when it takes it, the panel floating as docked.
TEST_F(ComicDesktopTest, WindowKeysAnswerFromAFloatingPanelAsFromADockedOne) {
  struct Row {
    const char* what;
    const char* dock;
    const char* focus; // the panel's widget that has the focus
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The comic starts at page 2, shown as page 3 of 5, so turned means page 3 and unturned means
    // page 2.
    std::function<void(Controls&, ComicView&)> check; // from page 3 of 5, the comic tab current
  };
  const auto closed = [](Controls& p, ComicView&) { EXPECT_FALSE(p.window.isVisible()); };
  const auto homeTab = [](Controls& p, ComicView&) { EXPECT_EQ(p.Tabs()->currentIndex(), 0); };
  const auto fullScreen = [](Controls&, ComicView& view) {
    EXPECT_EQ(view.parentWidget(), nullptr);
  };
  // ] turns the page when the focused widget leaves the key.
  const auto turned = [](Controls& p, ComicView&) { EXPECT_EQ(p.CurrentPage(), 3); };
  // The tree takes ] for its own keyboard search, so the page stays.
  const auto unturned = [](Controls& p, ComicView&) { EXPECT_EQ(p.CurrentPage(), 2); };
  const Row rows[] = {
      {"Ctrl+Q in the tree", "Libraries", "treeWidgetList", Qt::Key_Q, Qt::ControlModifier, closed},
      {"Ctrl+Tab in the tree", "Libraries", "treeWidgetList", Qt::Key_Tab, Qt::ControlModifier,
       homeTab},
      {"F11 in the tree", "Libraries", "treeWidgetList", Qt::Key_F11, Qt::NoModifier, fullScreen},
      {"] on a button", "Libraries", "toolButtonAddLibrary", Qt::Key_BracketRight, Qt::NoModifier,
       turned},
      {"] is the tree's search", "Libraries", "treeWidgetList", Qt::Key_BracketRight,
       Qt::NoModifier, unturned},
      {"] is text in the search box", "Libraries", "lineEditSearch", Qt::Key_BracketRight,
       Qt::NoModifier,
       [](Controls& p, ComicView&) {
         EXPECT_EQ(p.window.findChild<QLineEdit*>(QStringLiteral("lineEditSearch"))->text(),
                   QStringLiteral("]"));
         EXPECT_EQ(p.CurrentPage(), 2);
       }},
      {"Ctrl+F in the tree", "Libraries", "treeWidgetList", Qt::Key_F, Qt::ControlModifier,
       [](Controls& p, ComicView&) {
         EXPECT_TRUE(HasTheKeys(p.window.findChild<QLineEdit*>(QStringLiteral("lineEditSearch"))));
       }},
      {"Ctrl+Q in the table", "Bookmarks", "tableWidgetMarks", Qt::Key_Q, Qt::ControlModifier,
       closed},
      {"Ctrl+Tab on a button", "Bookmarks", "toolButtonImport", Qt::Key_Tab, Qt::ControlModifier,
       homeTab},
      {"F11 in the table", "Bookmarks", "tableWidgetMarks", Qt::Key_F11, Qt::NoModifier,
       fullScreen},
      {"] on a button", "Bookmarks", "toolButtonImport", Qt::Key_BracketRight, Qt::NoModifier,
       turned},
  };
  const QString comic = Comic(QStringLiteral("Keys 001.cbz"));
  for (const Row& row : rows) {
    for (const bool floating : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + " of the " + row.dock +
                   (floating ? " floating" : " docked"));
      // Each round starts from an empty store, so the layout stored at the last close is not
      // restored.
      QSettings().clear(); // the stored layout of the last row
      auto window = NewWindow();
      Controls controls(*window);
      // Both docks are shown, so either can be floated and focused.
      controls.Action("action_Bookmarks")->setChecked(true);
      // The dock floats or stays docked before the comic opens, so the same keys are tried from
      // both places.
      controls.Dock(row.dock)->setFloating(floating);
      LaunchComic(comic, 2);
      ComicView* view = controls.Current()->findChild<ComicView*>();
      auto* focus = controls.Dock(row.dock)->findChild<QWidget*>(QLatin1String(row.focus));
      ASSERT_NE(focus, nullptr);
      ClickFocus(*focus);
      Type(row.key, row.modifiers);
      row.check(controls, *view);
    }
  }
}

// Where the program gives a widget the focus, the keys typed next reach it, in the main window or
// in a floating panel: a comic opened from the panel gets them, and so does the search box after
// Ctrl+F in the main window.
TEST_F(ComicDesktopTest, TheWidgetGivenTheFocusGetsTheKeysTypedNextFloatingOrDocked) {
  const QString comic = Comic(QStringLiteral("Keys 001.cbz"));
  // The library is the test's folder, so its tree lists the comic under "Keys #1".
  Configuration::Instance().AddLibrary("Comics", folder.path().toUtf8().constData());
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "docked");
    QSettings().clear(); // the layout and the page stored by the last round
    auto window = NewWindow();
    Controls controls(*window);
    controls.Dock("Libraries")->setFloating(floating);
    auto* libraries = window->findChild<LibraryViewContent*>();
    auto* tree = libraries->findChild<QTreeWidget*>(QStringLiteral("treeWidgetList"));
    const QList<QTreeWidgetItem*> items =
        tree->findItems(QStringLiteral("Keys #1"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    ClickFocus(*tree);
    tree->setCurrentItem(items[0]);
    // Return on the tree's current item opens that comic in a new tab.
    Type(Qt::Key_Return);
    ASSERT_NE(controls.Current(), nullptr);
    auto* view = controls.Current()->findChild<ComicView*>();
    // The focus moves to the page view after the opening; the test waits for it and for its window
    // to be active.
    EXPECT_TRUE(QuorvantaTest::WaitFor([&] { return HasTheKeys(view); }));
    Type(Qt::Key_BracketRight);
    // The first key typed after the opening reaches the view: page 0 becomes page 1.
    EXPECT_EQ(controls.CurrentPage(), 1);

    libraries->SetSearchDelay(0);
    auto* search = libraries->findChild<QLineEdit*>(QStringLiteral("lineEditSearch"));
    // The focus goes back to the page view in the main window, so Ctrl+F comes from there, not
    // from the panel.
    ClickFocus(*view);
    Type(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QuorvantaTest::WaitFor([&] { return HasTheKeys(search); }));
    // Each typed key carries its lower-case text, so the search box reads "key".
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_E, Qt::Key_Y})
      Type(key);
    EXPECT_EQ(search->text(), QStringLiteral("key"));
    auto* found = libraries->findChild<QTreeWidget*>(QStringLiteral("treeWidgetSearch"));
    // Typing in the search box shows the search results tree; the test waits for it.
    EXPECT_TRUE(QuorvantaTest::WaitFor([&] { return found->isVisible(); }));
  }
}

TEST_F(ComicDesktopTest, SwitchingBetweenOneAndTwoPagesRefreshesStatusAndStrip) {
  const QString comic = Comic(QStringLiteral("Pairs 001.cbz"), 10);
  auto window = NewWindow();
  Controls controls(*window);
  // Page 1 zero-based, shown as page 2.
  LaunchComic(comic, 1);
  controls.Current()
      ->findChild<QToolButton*>(QStringLiteral("toolButtonBrowser"))
      ->setChecked(true);
  // Maps each page to its thumbnail label; a highlighted label is one with a non-empty style
  // sheet.
  const auto& labels = controls.Current()->findChild<BrowserContent*>()->Labels();
  ASSERT_EQ(labels.size(), 10u);
  const auto highlighted = [&] {
    std::vector<int> pages;
    for (const auto& [page, label] : labels)
      if (!label->styleSheet().isEmpty())
        pages.push_back(page);
    return pages;
  };
  QSignalSpy pageChanges(controls.Current(), &ComicViewWidget::PageChanged);
  const QString memory = PerUserKeys::PageMemory(comic.toStdString()).name;
  // The page memory is removed first, so the check at the end shows whether switching wrote it.
  QSettings().remove(memory);

  PressOnFocus(*window, Qt::Key_2, Qt::ControlModifier);
  // Two pages from page 1 show pages 1 and 2, in the status as "2/3" and both highlighted.
  EXPECT_EQ(controls.PageText(), QStringLiteral("Page: 2/3 of 10"));
  EXPECT_EQ(highlighted(), (std::vector<int>{1, 2}));
  PressOnFocus(*window, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(controls.PageText(), QStringLiteral("Page: 2 of 10"));
  EXPECT_EQ(highlighted(), std::vector<int>{1});
  // The two-page button gives the same result as Ctrl+2.
  controls.Current()->findChild<QToolButton*>(QStringLiteral("toolButton2"))->click();
  EXPECT_EQ(controls.PageText(), QStringLiteral("Page: 2/3 of 10"));
  // Switching between one and two pages is no page move: no PageChanged and no stored page.
  EXPECT_EQ(pageChanges.count(), 0);
  EXPECT_FALSE(QSettings().contains(memory));
}

TEST_F(ComicDesktopTest, LongPathIsElidedAndTheOtherStatusFieldsStayVisible) {
  QString path = folder.path();
  // Each round adds 19 characters, until the path is at least 300 long.
  while (path.size() < 300)
    path += QStringLiteral("/a long folder name");
  ASSERT_TRUE(QDir().mkpath(path));
  // The comic is moved into the deep folder; the next line gives the path its file name.
  QFile::rename(Comic(QStringLiteral("Far 001.cbz")), path + QStringLiteral("/Far 001.cbz"));
  path += QStringLiteral("/Far 001.cbz");
  Configuration::Instance().SetShowFullPath(true);
  auto window = NewWindow();
  Controls controls(*window);
  LaunchComic(path, -1);
  auto* file = static_cast<ElidedLabel*>(controls.Label(0));
  // The status bar lays out.
  EXPECT_TRUE(QuorvantaTest::WaitFor([&] { return file->ShownText().contains(QChar(0x2026)); }));
  EXPECT_EQ(file->text(), QStringLiteral("File: ") + path);
  // The label keeps the whole text, and its tool tip holds the path with HTML special characters
  // escaped.
  EXPECT_TRUE(file->toolTip().contains(path.toHtmlEscaped()));
  EXPECT_TRUE(file->ShownText().contains(QChar(0x2026))) << file->ShownText().toStdString();
  // The end of the path is kept, so the file name stays readable.
  EXPECT_TRUE(file->ShownText().endsWith(QStringLiteral("Far 001.cbz")));
  const QRect bar = window->statusBar()->rect();
  // The page, library and locale labels stay visible and inside the bar however long the path is.
  for (int index = 1; index <= 3; ++index) {
    EXPECT_TRUE(controls.Label(index)->isVisible()) << index;
    EXPECT_TRUE(bar.contains(controls.Label(index)->geometry())) << index;
  }
}

TEST_F(ComicDesktopTest, KeyCommandsOpenTheDialogsAndTheRecentMenu) {
  auto window = NewWindow();
  // Cancelling the Open dialog must not change the stored folder it starts from.
  QSettings().setValue(QStringLiteral("Desktop/OpenDirectory"), folder.path());
  QuorvantaTest::ModalDialogWatcher watcher;
  EXPECT_TRUE(Press(*window, Qt::Key_O, Qt::ControlModifier)); // the Open dialog, cancelled
  EXPECT_EQ(QSettings().value(QStringLiteral("Desktop/OpenDirectory")).toString(), folder.path());
  EXPECT_TRUE(Press(*window, Qt::Key_P, Qt::ControlModifier)); // Options, rejected
  ASSERT_EQ(watcher.Dialogs().size(), 2u);
  EXPECT_EQ(watcher.Dialogs()[0].title, QStringLiteral("Open Comic"));
  // The Options dialog is known by its class name.
  EXPECT_EQ(watcher.Dialogs()[1].className, QStringLiteral("Options"));

  EXPECT_TRUE(Press(*window, Qt::Key_R, Qt::ControlModifier));
  // The menu shows later than the key press, so the test waits for it.
  ASSERT_TRUE(QuorvantaTest::WaitFor([&] { return !watcher.Menus().empty(); }));
  // An empty recent list gives one entry.
  EXPECT_EQ(watcher.Menus()[0].actions, QStringList{QStringLiteral("No recent items")});
}

TEST_F(ComicDesktopTest, HomeCommandRecreatesAClosedHomeTab) {
  const QString comic = Comic(QStringLiteral("Away 001.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  LaunchComic(comic, -1);
  controls.Tabs()->setCurrentIndex(0);
  // Ctrl+C closes the current tab, which may be the home tab.
  EXPECT_TRUE(Press(*window, Qt::Key_C, Qt::ControlModifier)); // closes the home tab
  EXPECT_EQ(controls.TabTexts(), QStringList{QStringLiteral("Away #1")});
  // Home makes a new home tab at index 0 and selects it.
  controls.Action("action_Home")->trigger();
  EXPECT_EQ(controls.TabTexts(), (QStringList{QStringLiteral("Home"), QStringLiteral("Away #1")}));
  EXPECT_EQ(controls.Tabs()->currentIndex(), 0);
  controls.Tabs()->setCurrentIndex(1);
  // When a home tab exists, Home only selects it.
  controls.Action("action_Home")->trigger(); // one exists: only selected
  EXPECT_EQ(controls.Tabs()->count(), 2);
  EXPECT_EQ(controls.Tabs()->currentIndex(), 0);
}

TEST_F(ComicDesktopTest, SessionIsStoredAtCloseAndReopenedWithTheSameTabCurrent) {
  const QStringList comics = {Comic(QStringLiteral("Beta 001.cbz")),
                              Comic(QStringLiteral("Gamma 001.cbz")),
                              Comic(QStringLiteral("Alpha 001.cbz"))};
  struct Case {
    const char* what;
    int opened; // the first comics opened
    bool closeHome;
    int current; // the comic current at close; -1: the home tab
    // The tab index stored at close, counted as if the home tab stood at 0: comic n gives n + 1
    // whether or not the home tab was closed, and the home tab gives 0.
    int storedIndex;
  } cases[] = {
      {"home tab first", 3, false, 1, 2},         {"home tab closed", 3, true, 1, 2},
      {"home tab current", 3, false, -1, 0},      {"one comic, home closed", 1, true, 0, 1},
      {"last comic, home closed", 3, true, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QSettings().clear();
    const QStringList opened = comics.mid(0, c.opened);
    {
      auto window = NewWindow();
      Controls controls(*window);
      for (const QString& comic : opened)
        LaunchComic(comic, -1);
      if (c.closeHome)
        controls.Tabs()->tabCloseRequested(0);
      if (c.current < 0)
        controls.Action("action_Home")->trigger();
      else
        controls.Tabs()->setCurrentIndex(c.current + (c.closeHome ? 0 : 1));
      window->close();
    }
    QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("LastSessionComics")).toStringList(), opened);
    EXPECT_EQ(settings.value(QStringLiteral("LastSessionIndex")).toInt(), c.storedIndex);

    auto window = NewWindow();
    Controls controls(*window);
    // Reopened comics follow a new home tab at index 0, however the session was stored.
    ASSERT_EQ(controls.Tabs()->count(), c.opened + 1);
    EXPECT_EQ(controls.Tabs()->tabText(0), QStringLiteral("Home"));
    // With the home tab current at close, no comic tab is current after reopening.
    EXPECT_EQ(controls.Current() ? FromStdString(controls.Current()->GetComicPath()) : QString(),
              c.current < 0 ? QString() : opened[c.current]);
  }
}

TEST_F(ComicDesktopTest, SessionReopeningSkipsGoneComicsAndFollowsTheSetting) {
  const QString kept = Comic(QStringLiteral("Kept 001.cbz"));
  QSettings().setValue(QStringLiteral("LastSessionComics"),
                       QStringList{kept, folder.filePath(QStringLiteral("gone.cbz"))});
  QSettings().setValue(QStringLiteral("LastSessionIndex"), 2);
  {
    QuorvantaTest::ModalDialogWatcher watcher;
    auto window = NewWindow();
    // The missing comic is reported in one Open box and skipped; the other is reopened.
    EXPECT_EQ(watcher.Titles(), QStringList{QStringLiteral("Open")});
    Controls controls(*window);
    EXPECT_EQ(controls.Tabs()->count(), 2);
    EXPECT_EQ(controls.Tabs()->currentIndex(), 1); // index 2 lies beyond the tabs
  }
  // With reopening switched off the stored session is ignored.
  Configuration::Instance().SetReopenSession(false);
  auto window = NewWindow();
  EXPECT_EQ(Controls(*window).Tabs()->count(), 1);
  window->close(); // the stored list is overwritten
  // The closed window stored its own empty session over the old one.
  EXPECT_TRUE(QSettings().value(QStringLiteral("LastSessionComics")).toStringList().isEmpty());
  EXPECT_EQ(QSettings().value(QStringLiteral("LastSessionIndex")).toInt(), 0);
}

TEST_F(ComicDesktopTest, SecondInstanceMessageOpensEachPathInOrder) {
  const QString a = Comic(QStringLiteral("First 001.cbz"));
  const QString b = Comic(QStringLiteral("Second 001.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  // Called by name through the meta-object, as the message from a second instance arrives.
  const auto deliver = [&](const QString& message) {
    QMetaObject::invokeMethod(window.get(), "SingleAppMsgReceived", Q_ARG(QString, message));
  };
  deliver(QString());
  // "**" separates paths, so these messages hold only empty pieces and open nothing.
  deliver(QStringLiteral("****"));
  EXPECT_EQ(controls.Tabs()->count(), 1);

  // Each path opens in the order given; the empty piece after the last separator is skipped.
  deliver(a + QStringLiteral("**") + b + QStringLiteral("**"));
  EXPECT_EQ(controls.TabTexts(), (QStringList{QStringLiteral("Home"), QStringLiteral("First #1"),
                                              QStringLiteral("Second #1")}));
  QuorvantaTest::ModalDialogWatcher watcher;
  deliver(folder.filePath(QStringLiteral("gone.cbz")) + QStringLiteral("**"));
  // A missing path is refused with its Open box, as a launch would be.
  EXPECT_EQ(watcher.Titles(), QStringList{QStringLiteral("Open")});
}

TEST_F(ComicDesktopTest, PanelsAreAnsweredThroughTheirConnections) {
  const QString comic = Comic(QStringLiteral("Marked 001.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  auto* bookmarks = window->findChild<BookmarkViewContent*>();
  ASSERT_NE(bookmarks, nullptr);
  QString path;
  int page = -1;
  // The arguments are out parameters; with the home tab current the window leaves them as they
  // were.
  Q_EMIT bookmarks->ActiveComicRequested(path, page); // home tab: left as they are
  EXPECT_TRUE(path.isEmpty());
  EXPECT_EQ(page, -1);
  LaunchComic(comic, 3);
  Q_EMIT bookmarks->ActiveComicRequested(path, page);
  EXPECT_EQ(path, comic);
  // The window answers with the page one-based: page 3 in the launch gives 4.
  EXPECT_EQ(page, 4);

  // The libraries panel finds no comic yet.
  QuorvantaTest::ModalDialogWatcher watcher;
  // No library is configured, so Next finds the comic nowhere and says so in a box.
  controls.Action("action_Next")->trigger();
  ASSERT_EQ(watcher.Dialogs().size(), 1u);
  EXPECT_EQ(watcher.Dialogs()[0].title, QStringLiteral("Next"));
  EXPECT_EQ(watcher.Dialogs()[0].text,
            QStringLiteral(
                "The comic was not found in your libraries.\n\nTo traverse the series, add them to "
                "your libraries."));
}

// A box made without a parent (the "Next" answers) still stands above the main window with the
// focus, also after the main window was raised and activated again (as a second start does).
TEST_F(ComicDesktopTest, BoxesStayAboveTheMainWindowWithTheFocus) {
  const QString comic = Comic(QStringLiteral("Lonely 001.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  LaunchComic(comic, -1);
  struct Seen {
    bool transientForWindow = false;
    bool activeAtFirst = false;
    bool activeAfterRaise = false;
  } seen;
  // Polls every 20 milliseconds while the box runs its own event loop inside the click.
  QTimer poll;
  int step = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
      return;
    // At the first poll where the box is the active window, its transient parent is recorded and
    // the main window is raised and activated, as a second start would.
    if (step == 0 && QApplication::activeWindow() == box) {
      seen.transientForWindow = box->windowHandle()->transientParent() == window->windowHandle();
      seen.activeAtFirst = true;
      window->raise();
      window->activateWindow();
      step = 1;
    } else if (step >= 1 && ++step > 3) { // a few polls later
      seen.activeAfterRaise = QApplication::activeWindow() == box;
      box->reject();
    }
  });
  poll.start(20);
  // Whatever happens, the box is rejected after 3 seconds, so the click below returns.
  QTimer::singleShot(3000, [] {
    if (QWidget* box = QApplication::activeModalWidget())
      static_cast<QDialog*>(box)->reject(); // never hang the test
  });
  // The click returns only once the box has closed, so the flags are final when they are checked.
  static_cast<QToolButton*>(controls.ToolBar()->widgetForAction(controls.Action("action_Next")))
      ->click();
  EXPECT_TRUE(seen.transientForWindow);
  EXPECT_TRUE(seen.activeAtFirst);
  EXPECT_TRUE(seen.activeAfterRaise);
}

// Presses that queue up faster than pages are drawn (a held key): only the page of the last one
// is decoded (and the one after it, ahead); none is lost.
TEST_F(ComicDesktopTest, HeldPageKeyDecodesOnlyThePageItEndsOn) {
  // 30 pages, so 20 presses from page 0 stay inside the comic.
  const QString comic = Comic(QStringLiteral("Held 001.cbz"), 30);
  auto window = NewWindow();
  Controls controls(*window);
  QuorvantaTest::MessageRecorder messages;
  const auto traced = [&](const char* page) {
    return QuorvantaTest::WaitFor(
        [&] { return !messages.MessagesStartingWith(QLatin1String(page)).isEmpty(); });
  };
  LaunchComic(comic, 0);
  // Opening at page 0 draws page 0 and decodes page 1 ahead, so the message for page 1 shows the
  // opening is done.
  ASSERT_TRUE(traced("Page 1 loaded")); // page 0 drawn, page 1 decoded ahead
  QWidget* focus = window->focusWidget();
  // The page keys are posted to the widget with the focus, inside the comic tab, as real key
  // presses would reach it.
  ASSERT_TRUE(controls.Current()->isAncestorOf(focus));
  messages.Clear();
  for (int press = 0; press < 20; ++press)
    QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_BracketRight,
                                                     Qt::NoModifier, QString(), true));
  // The presses end on page 20, so page 21 is decoded ahead.
  ASSERT_TRUE(traced("Page 21 loaded")); // the page after the last one, decoded ahead
  EXPECT_EQ(controls.CurrentPage(), 20);
  EXPECT_EQ(controls.PageText(), QStringLiteral("Page: 21 of 30"));
  // The stored page memory holds the last page, 20.
  EXPECT_EQ(QSettings().value(PerUserKeys::PageMemory(comic.toStdString()).name).toInt(), 20);
  // Only pages 20 and 21 were decoded after the presses; none of the pages passed on the way.
  EXPECT_EQ(messages.MessagesStartingWith(QStringLiteral("Page ")).join(' ').toStdString(),
            "Page 20 loaded with rotation 0. Page 21 loaded with rotation 0.");
  const auto items = controls.Current()->findChild<ComicView*>()->scene()->items();
  // The scene holds one pixmap item only, the page drawn last.
  ASSERT_EQ(items.size(), 1);
  EXPECT_FALSE(qgraphicsitem_cast<QGraphicsPixmapItem*>(items[0])->pixmap().isNull());
}

TEST_F(ComicDesktopTest, ComicWithoutPagesShowsPageZeroOfZero) {
  const QString empty = folder.filePath(QStringLiteral("Empty 001.cbz"));
  // An archive without image entries.
  QuorvantaTest::BuildZip(empty.toStdString(), {{"notes.txt", "no pages"}});
  auto window = NewWindow();
  Controls controls(*window);
  LaunchComic(empty, -1);
  // With no pages the status shows 0 of 0, and both moves are disabled.
  EXPECT_EQ(controls.PageText(), QStringLiteral("Page: 0 of 0"));
  EXPECT_FALSE(controls.Action("action_PageBack")->isEnabled());
  EXPECT_FALSE(controls.Action("action_PageFoward")->isEnabled());
}

TEST_F(ComicDesktopTest, UnreadableComicStillGetsItsTab) {
  const QString broken = folder.filePath(QStringLiteral("Broken 001.cbz"));
  // Image bytes, not an archive, under a comic name.
  QuorvantaTest::WriteImageFile(broken, 4, 4, "PNG"); // not a zip archive
  auto window = NewWindow();
  Controls controls(*window);
  QuorvantaTest::ModalDialogWatcher watcher;
  LaunchComic(broken, -1);
  // The opening is not refused with an Open box.
  EXPECT_FALSE(watcher.Titles().contains(QStringLiteral("Open")));
  // The comic still gets its tab, named from the file; with no pages read, both moves stay
  // disabled.
  EXPECT_EQ(controls.TabTexts(),
            (QStringList{QStringLiteral("Home"), QStringLiteral("Broken #1")}));
  EXPECT_FALSE(controls.Action("action_PageFoward")->isEnabled());
  EXPECT_FALSE(controls.Action("action_PageBack")->isEnabled());
}

TEST_F(ComicDesktopTest, RecentMenuEntryOpensItsComicAgain) {
  const QString a = Comic(QStringLiteral("Again 001.cbz"));
  const QString b = Comic(QStringLiteral("Other 001.cbz"));
  auto window = NewWindow();
  Controls controls(*window);
  LaunchComic(a, -1);
  LaunchComic(b, -1);
  auto* menu = window->findChild<RecentComicMenu*>();
  ASSERT_NE(menu, nullptr);
  // One entry per comic opened: Other first, then Again.
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Again #1"));
  // Selecting an entry of a comic already open selects its tab, so the count stays at 3.
  menu->actions().at(1)->trigger();
  EXPECT_EQ(controls.Tabs()->count(), 3);
  EXPECT_EQ(QString::fromStdString(controls.Current()->GetComicPath()), a);
  // Opening from the menu moves that comic to the front: b, a becomes a, b.
  EXPECT_EQ(QSettings().value(QStringLiteral("RecentComics")).toStringList(), (QStringList{a, b}));
}

TEST_F(ComicDesktopTest, LaunchWithoutAMainWindowDoesNothing) {
  const QString comic = Comic(QStringLiteral("Late 001.cbz"));
  // The window is made and destroyed at once, which clears both the host and the instance.
  NewWindow().reset();
  EXPECT_EQ(ComicHost::Current(), nullptr);
  EXPECT_EQ(ComicDesktop::Instance(), nullptr);
  QuorvantaTest::ModalDialogWatcher watcher;
  LaunchComic(comic, -1);
  LaunchComic(folder.filePath(QStringLiteral("gone.cbz")), -1);
  // Without a window a launch does nothing, and even a missing file shows no box.
  EXPECT_TRUE(watcher.Dialogs().empty());
}

} // namespace
