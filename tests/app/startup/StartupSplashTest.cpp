// The start-up splash screen makes way for every dialog, so that no start-up message is hidden.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "app/startup/StartupSplash.h"
#include "tests/support/gui/ModalDialogWatcher.h"

namespace {

TEST(StartupSplashTest, HidesWhenADialogIsShownButNotForOtherWindows) {
  QPixmap picture(64, 48);
  picture.fill(Qt::darkGreen);
  StartupSplash splash(picture);
  splash.show();
  // Showing another top-level window leaves the splash visible; only the dialog below hides it.
  QWidget window;
  window.show();
  EXPECT_TRUE(splash.isVisible());

  bool visibleDuringBox = true;
  QuorvantaTest::ModalDialogWatcher watcher;
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Load"), QStringLiteral("Failed."));
  // A zero timer fires once the dialog's own event loop runs, so it samples the splash while the
  // box is open.
  QTimer::singleShot(0, [&] { visibleDuringBox = splash.isVisible(); });
  box.exec();
  EXPECT_FALSE(visibleDuringBox);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(watcher.Titles(), QStringList{QStringLiteral("Load")});
}

} // namespace
