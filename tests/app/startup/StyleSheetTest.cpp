/*
 * Applies the style sheet read from the compiled-in resource and checks pixels of a painted tool
 * bar: light grey in its middle and a grey border at its left edge. The sheet is cleared
 * afterwards for later tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QToolBar>

namespace {

// The compiled-in sheet parses and its rules reach the widgets they name.
TEST(StyleSheet, IsCompiledInAndStylesTheToolBar) {
  QFile sheet(":/ComicDesktop/style.qss");
  ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
  qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  QToolBar toolBar;
  toolBar.resize(200, 40);
  toolBar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolBar, 30000));
  const QImage painted = toolBar.grab().toImage();
  EXPECT_EQ(painted.pixelColor(100, 20), QColor(220, 220, 220));
  EXPECT_EQ(painted.pixelColor(0, 20), QColor(128, 128, 128)) << "the grey border";
  qApp->setStyleSheet(QString());
}

} // namespace
