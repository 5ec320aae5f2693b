// What the primary instance does with a message, in process: this executable's application
// object is the SingleApplication itself, so it has its own main (the GUI test main, which makes
// a plain QApplication, is then not linked in).

#include <vector>

#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QWidget>

#include "app/startup/InstanceServer.h"
#include "app/startup/SingleApplication.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// A second start whose file is no comic makes the window open a box at once: the box must come
// up over the window, so the window is restored and raised before the message is handed over.
TEST(SingleApplicationActivationTest, RestoresTheWindowBeforeHandingOverTheMessage) {
  auto* app = qobject_cast<SingleApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  ASSERT_FALSE(app->serverPath().isEmpty());
  QWidget window;
  window.showMinimized();
  ASSERT_TRUE(window.isMinimized());
  app->setActivationWindow(&window, true);
  std::vector<bool> minimizedAtDelivery;
  QObject::connect(app, &SingleApplication::messageReceived, &window,
                   [&](const QString&) { minimizedAtDelivery.push_back(window.isMinimized()); });

  QLocalSocket second;
  second.connectToServer(app->serverPath());
  ASSERT_TRUE(second.waitForConnected(10000));
  second.write(InstanceServer::Frame("/tmp/notes.txt"));
  second.flush();
  ASSERT_TRUE(QuorvantaTest::WaitFor([&] { return !minimizedAtDelivery.empty(); }, 10000));
  EXPECT_EQ(minimizedAtDelivery, std::vector<bool>{false});
  EXPECT_FALSE(window.isMinimized());
}

} // namespace

int main(int argc, char** argv) {
  SingleApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
