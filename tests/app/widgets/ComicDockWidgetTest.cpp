/*
 * Checks ComicDockWidget, which wraps a content widget in a dock whose object name and title come
 * from its second argument, limited to the given areas. The tests check that the dock owns its
 * content and that its title-bar close button hides it and emits closeTriggered once. They also
 * check that key presses the content leaves reach the main window whether the dock floats or not.
 */
#include <gtest/gtest.h>

#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "app/widgets/ComicDockWidget.h"

namespace {

TEST(ComicDockWidget, WrapsAndOwnsItsContent) {
  auto* content = new QLabel;
  // The guarded pointer turns null once the label is deleted, which is how the check after the
  // scope sees ownership.
  QPointer<QLabel> watched(content);
  {
    ComicDockWidget dock(content, "Libraries", nullptr,
                         Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(dock.GetWidget(), content);
    EXPECT_EQ(dock.widget(), content);
    EXPECT_EQ(dock.objectName(), "Libraries");
    EXPECT_EQ(dock.windowTitle(), "Libraries");
    // Closable, movable and floatable are all set, and no other feature is.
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
  // Qt gives the close button of a dock's default title bar this object name; clicking it acts as
  // a user's click would.
  auto* closeButton = dock.findChild<QAbstractButton*>("qt_dockwidget_closebutton");
  ASSERT_NE(closeButton, nullptr);
  closeButton->click();
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(dock.isVisible());
}

// The main window a dock belongs to, recording the key presses that reach it.
class KeyRecordingWindow : public QMainWindow {
public:
  QList<int> keys;

protected:
  // Only records the key and never passes it on, so each entry is one press that arrived here.
  void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// A key press that the panel leaves reaches the window, from a floating dock as from a docked one;
// one that the panel takes stays there.
TEST(ComicDockWidget, KeysThePanelLeavesReachTheWindowFloatingAsDocked) {
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    bool reachesWindow;
  } rows[] = {
      {"typed text", Qt::Key_A, Qt::NoModifier, "a", false},
      {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, "", true},
      {"F11", Qt::Key_F11, Qt::NoModifier, "", true},
  };
  // A floating dock is its own top-level window, where Qt stops passing unhandled key presses up
  // to parents, so that mode is checked apart from the docked one.
  for (const bool floating : {false, true}) {
    KeyRecordingWindow window;
    auto* box = new QLineEdit;
    auto* dock = new ComicDockWidget(box, "Libraries", &window, Qt::LeftDockWidgetArea);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->setFloating(floating);
    window.show();
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (floating ? " floating" : " docked"));
      window.keys.clear();
      box->clear();
      // Sent straight to the line edit without shortcut handling; the edit takes typed text and
      // leaves Ctrl+Q and F11 unaccepted.
      QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, QString::fromLatin1(row.text));
      QApplication::sendEvent(box, &event);
      EXPECT_EQ(window.keys, row.reachesWindow ? QList<int>{row.key} : QList<int>{});
      EXPECT_EQ(box->text(), row.reachesWindow ? QString() : QString::fromLatin1(row.text));
    }
  }
}

} // namespace
