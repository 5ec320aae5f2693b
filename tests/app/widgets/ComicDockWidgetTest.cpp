#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "app/widgets/ComicDockWidget.h"

namespace {

TEST(ComicDockWidget, WrapsAndOwnsItsContent) {
  auto* content = new QLabel;
  QPointer<QLabel> watched(content);
  {
    ComicDockWidget dock(content, "Libraries", nullptr,
                         Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(dock.GetWidget(), content);
    EXPECT_EQ(dock.widget(), content);
    EXPECT_EQ(dock.objectName(), "Libraries");
    EXPECT_EQ(dock.windowTitle(), "Libraries");
    EXPECT_EQ(dock.features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                   QDockWidget::DockWidgetFloatable);
    EXPECT_EQ(dock.allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  }
  EXPECT_TRUE(watched.isNull()) << "the content dies with the dock";
}

TEST(ComicDockWidget, TheTitleBarCloseButtonClosesTheDockAndReportsOnce) {
  ComicDockWidget dock(new QLabel("panel"), "Bookmarks", nullptr,
                       Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  dock.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock, 30000));
  int reports = 0;
  QObject::connect(&dock, &ComicDockWidget::closeTriggered, [&] { ++reports; });
  auto* closeButton = dock.findChild<QAbstractButton*>("qt_dockwidget_closebutton");
  ASSERT_NE(closeButton, nullptr);
  closeButton->click();
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(dock.isVisible());
}

} // namespace
