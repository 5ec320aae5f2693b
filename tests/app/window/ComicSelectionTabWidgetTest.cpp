/*
 * Checks the tab context menu of ComicSelectionTabWidget through real mouse presses on a shown
 * widget. Each case adds tabs with AddTabs, tells the ModalDialogWatcher which entry to choose,
 * then right-clicks a tab. The watcher records every menu shown and its entries, and the fixture
 * records each tabCloseRequested index in requests. The choice must be set before the click, since
 * the menu runs inside the press.
 */
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include "app/window/ComicSelectionTabWidget.h"
#include "tests/support/gui/ModalDialogWatcher.h"

namespace {

class ComicSelectionTabWidgetTest : public ::testing::Test {
protected:
  void SetUp() override { widget.resize(600, 400); }

  // Call once per case: each call connects another recorder, so a second call would record every
  // request twice.
  void AddTabs(int count) {
    for (int i = 0; i < count; ++i)
      widget.addTab(new QLabel, QStringLiteral("Comic %1").arg(i));
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 30000));
    QObject::connect(&widget, &QTabWidget::tabCloseRequested,
                     [this](int index) { requests.push_back(index); });
  }

  // A press of `button` on the tab bar at `position`, which the tab bar passes on to the tab
  // widget for every button but the left one.
  void PressOnTabBar(Qt::MouseButton button, QPoint position) {
    QTest::mousePress(widget.tabBar(), button, Qt::NoModifier, position);
    QTest::mouseRelease(widget.tabBar(), button, Qt::NoModifier, position);
  }

  void RightClickTab(int index) {
    PressOnTabBar(Qt::RightButton, widget.tabBar()->tabRect(index).center());
  }

  ComicSelectionTabWidget widget;
  QuorvantaTest::ModalDialogWatcher watcher;
  std::vector<int> requests;
};

TEST_F(ComicSelectionTabWidgetTest, TheMenuHoldsCloseAndCloseAllOthers) {
  AddTabs(2);
  watcher.SetMenuChoice(QString());
  RightClickTab(1);
  ASSERT_EQ(watcher.Menus().size(), 1u);
  EXPECT_EQ(watcher.Menus()[0].actions, (QStringList{"&Close", "Close &all others"}));
  EXPECT_TRUE(requests.empty()) << "a dismissed menu closes nothing";
}

TEST_F(ComicSelectionTabWidgetTest, CloseAsksToCloseTheTabUnderThePointer) {
  AddTabs(3);
  watcher.SetMenuChoice("&Close");
  RightClickTab(1);
  EXPECT_EQ(requests, std::vector<int>{1});
}

TEST_F(ComicSelectionTabWidgetTest, CloseAllOthersAsksForTheOthersHighestFirst) {
  AddTabs(3);
  watcher.SetMenuChoice("Close &all others");
  RightClickTab(1);
  // Removing index 2 before 0 keeps the lower index valid; had 0 gone first, the old tab 2 would
  // have become tab 1.
  EXPECT_EQ(requests, (std::vector<int>{2, 0}));
}

TEST_F(ComicSelectionTabWidgetTest, CloseAllOthersOnTheOnlyTabAsksNothing) {
  AddTabs(1);
  watcher.SetMenuChoice("Close &all others");
  RightClickTab(0);
  EXPECT_EQ(watcher.Menus().size(), 1u);
  EXPECT_TRUE(requests.empty());
}

TEST_F(ComicSelectionTabWidgetTest, NoMenuBesideTheTabsOrForOtherButtons) {
  AddTabs(2);
  watcher.SetMenuChoice("&Close");
  // Ten pixels from the widget's right edge, at the tab bar's height; two short tabs should end
  // the bar before it, which the next line checks rather than assumes.
  const QPoint besideTabs(widget.width() - 10, widget.tabBar()->geometry().center().y());
  ASSERT_FALSE(widget.tabBar()->geometry().contains(besideTabs));
  // This press goes to the tab widget itself, not to its tab bar, and has no release.
  QTest::mousePress(&widget, Qt::RightButton, Qt::NoModifier, besideTabs);
  PressOnTabBar(Qt::MiddleButton, widget.tabBar()->tabRect(0).center());
  PressOnTabBar(Qt::LeftButton, widget.tabBar()->tabRect(0).center());
  // The tab menu runs inside the press, so a menu would have been seen by now.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(watcher.Menus().empty());
  EXPECT_TRUE(requests.empty());
}

} // namespace
