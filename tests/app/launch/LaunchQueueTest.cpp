// Launch requests one at a time: requests made while one is handled wait for it, and a flood of
// second-instance messages that arrives while a launch's box is open opens their boxes one after
// the other, never one inside another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "app/launch/ComicLaunchEvent.h"
#include "app/launch/LaunchQueue.h"
#include "app/window/ComicDesktop.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/ModalDialogWatcher.h"

namespace {

TEST(LaunchQueueTest, RequestsMadeWhileOneRunsWaitAndRunInOrder) {
  std::vector<std::string> handled;
  LaunchQueue* self = nullptr;
  LaunchQueue queue([&](const std::string& path, int page) {
    handled.push_back(path + ":" + std::to_string(page));
    if (path == "a") { // what a nested event loop does while a's box is open
      self->Request("b", 1);
      self->Request("c", -1);
      EXPECT_EQ(handled.size(), 1u) << "b and c wait for a";
    }
  });
  self = &queue;
  queue.Request("a", 0);
  EXPECT_EQ(handled, (std::vector<std::string>{"a:0", "b:1", "c:-1"}));
  queue.Request("d", 2);
  EXPECT_EQ(handled.back(), "d:2") << "with none running, a request runs at once";
}

TEST(LaunchQueueTest, FailingHandlerLeavesTheQueueUsable) {
  int calls = 0;
  LaunchQueue queue([&](const std::string& path, int) {
    ++calls;
    if (path == "bad")
      throw std::runtime_error("refused");
  });
  EXPECT_THROW(queue.Request("bad", -1), std::runtime_error);
  queue.Request("good", -1);
  EXPECT_EQ(calls, 2) << "the next request runs at once";
}

// How deep the GUI thread's stack is at the caller, in bytes above an arbitrary base.
std::uintptr_t StackPoint() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

TEST(LaunchQueueTest, FloodOfMessagesWhileABoxIsOpenOpensOneBoxAtATime) {
  constexpr int Flood = 500;
  QTemporaryDir folder;
  ComicDesktop window;
  window.show();
  QuorvantaTest::ModalDialogWatcher watcher;

  int mostBoxesOpen = 0;
  std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
  bool flooded = false;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const auto boxes = window.findChildren<QMessageBox*>();
    const int open = int(std::count_if(boxes.begin(), boxes.end(),
                                       [](QMessageBox* box) { return box->isVisible(); }));
    mostBoxesOpen = std::max(mostBoxesOpen, open);
    if (open > 0) {
      lowest = std::min(lowest, StackPoint());
      highest = std::max(highest, StackPoint());
    }
    if (open > 0 && !flooded) { // as the single-instance socket delivers them, each on its own
      flooded = true;
      for (int index = 0; index < Flood; ++index)
        QMetaObject::invokeMethod(
            &window, "SingleAppMsgReceived", Qt::QueuedConnection,
            Q_ARG(QString,
                  folder.filePath(QStringLiteral("gone%1.cbz").arg(index)) + QStringLiteral("**")));
    }
  });
  probe.start();

  LaunchComic(folder.filePath(QStringLiteral("first.cbz")), -1);
  ASSERT_TRUE(flooded);
  ASSERT_TRUE(QuorvantaTest::WaitFor([&] { return watcher.Dialogs().size() == Flood + 1; }, 60000))
      << watcher.Dialogs().size();
  probe.stop();

  EXPECT_EQ(mostBoxesOpen, 1);
  EXPECT_LT(highest - lowest, 64u * 1024) << "boxes opened inside one another";
  for (const auto& dialog : watcher.Dialogs())
    EXPECT_EQ(dialog.text, QStringLiteral("The file no longer exists."));
}

} // namespace
