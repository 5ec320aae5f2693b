// The version check against a loopback server: the exact requests, the reply table, hostile
// replies and the click messages.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "app/online/UpdateButton.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/LoopbackHttpServer.h"
#include "tests/support/gui/ModalDialogWatcher.h"
#include "tests/support/gui/UrlRecorder.h"

using QuorvantaTest::LoopbackHttpServer;
using QuorvantaTest::ModalDialogWatcher;
using QuorvantaTest::WaitFor;
using Reply = LoopbackHttpServer::Reply;

namespace {

// The tool tips name the button's states; tests wait for the checking text to change to know that
// a reply was handled.
const QString CheckingTip = "Checking for latest version... [Click to visit Quorvanta]";
const QString CurrentTip = "You have the latest version!";
const QString UpdateTip = "Update available. Click for information.";
const QString FailTip = "Failed to check for latest version. Check your internet connection.";

// QIcon has no equality, so two 20x20 renderings are compared pixel by pixel; a null icon, as seen
// during a blink, never matches.
bool ShowsIcon(const QIcon& icon, const char* resource) {
  if (icon.isNull())
    return false;
  const QString file = QString(":/ComicDesktop/Resources/%1.png").arg(resource);
  return icon.pixmap(20, 20).toImage() == QIcon(file).pixmap(20, 20).toImage();
}

class UpdateButtonTest : public ::testing::Test {
protected:
  void SetUp() override { server.ServeProgram(); }

  // A button whose first check has been answered (its tool tip left the checking text). An
  // update shows its icon at once, then blinks every `blinkMs`; by default it blinks after every
  // test has ended, so the first icon is the one a check sees however busy the machine.
  std::unique_ptr<UpdateButton> CheckedButton(int blinkMs = SteadyMs) {
    // The button is placed in the fixture's status bar; building it starts the first check at
    // once.
    auto button = std::make_unique<UpdateButton>(&bar, blinkMs);
    EXPECT_TRUE(WaitFor([&] { return button->toolTip() != CheckingTip; }));
    return button;
  }

  void CheckAgain(UpdateButton& button) {
    // Calling the slot by name stands for the periodic check timer firing; the tip must return to
    // the checking text before the call returns.
    QMetaObject::invokeMethod(&button, "CheckTimerTimeout");
    EXPECT_EQ(button.toolTip(), CheckingTip);
    EXPECT_TRUE(WaitFor([&] { return button.toolTip() != CheckingTip; }));
  }

  static constexpr int BlinkMs = 20;
  // One hour, longer than any test, so a button built with it never blinks while a test runs.
  static constexpr int SteadyMs = 3600 * 1000;
  LoopbackHttpServer server;
  QStatusBar bar;
};

TEST_F(UpdateButtonTest, RequestsCarryTheVersionAndCountTheChecks) {
  // The first line is a number compared with the program's own, 25 in these tests, and the second
  // is the version text; equal means current.
  server.SetReplies({Reply::Ok("25\nv2.51\n")});
  UpdateButton button(&bar);
  EXPECT_EQ(button.text(), "");
  EXPECT_TRUE(ShowsIcon(button.icon(), "Checking"));
  EXPECT_EQ(button.toolTip(), CheckingTip);
  ASSERT_TRUE(WaitFor([&] { return button.toolTip() == CurrentTip; }));
  CheckAgain(button);
  CheckAgain(button);
  // Elapsed counts the checks this button made before, 0, 1 and 2, while OS and Ver stay the same.
  EXPECT_EQ(server.RequestLines(),
            QStringList({"GET /appaccess/version.php?OSI=1&OS=0&Ver=v2.51&Elapsed=0 HTTP/1.1",
                         "GET /appaccess/version.php?OSI=1&OS=0&Ver=v2.51&Elapsed=1 HTTP/1.1",
                         "GET /appaccess/version.php?OSI=1&OS=0&Ver=v2.51&Elapsed=2 HTTP/1.1"}));
}

// One row of the reply table: the reply served, then the icon and message box texts a click must
// show.
struct ReplyCase {
  const char* name;
  Reply reply;
  const char* icon; // expected icon; "Upgrade" means the update state
  const char* clickTitle;
  const char* clickText;
};

class UpdateButtonReplyTest : public UpdateButtonTest,
                              public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(UpdateButtonReplyTest, ShowsTheStateAndExplainsItOnClick) {
  const ReplyCase& c = GetParam();
  if (c.reply.silent)
    server.ServeProgram(LoopbackHttpServer::SilentTimeout);
  server.SetReplies({c.reply});
  auto button = CheckedButton();
  const QString icon = c.icon;
  // The tool tip follows the icon: Upgrade gives the update tip, Check the current tip, and any
  // other icon the failure tip.
  EXPECT_EQ(button->toolTip(), icon == "Upgrade" ? UpdateTip
                               : icon == "Check" ? CurrentTip
                                                 : FailTip);
  EXPECT_TRUE(ShowsIcon(button->icon(), c.icon));

  // The watcher answers No, so a Yes/No box closes without opening anything.
  ModalDialogWatcher watcher({QMessageBox::No});
  button->click();
  ASSERT_EQ(watcher.Dialogs().size(), 1u);
  const auto& box = watcher.Dialogs()[0];
  EXPECT_EQ(box.title, c.clickTitle);
  EXPECT_EQ(box.text, c.clickText);
  EXPECT_EQ(box.icon, QMessageBox::Information);
  // The current state offers only Ok; the update and failure states ask Yes or No.
  EXPECT_EQ(box.buttons, icon == "Check" ? QMessageBox::StandardButtons(QMessageBox::Ok)
                                         : QMessageBox::Yes | QMessageBox::No);
}

const char* const NoInformation = "No information";
const char* const NoInformationText =
    "The software version could not be checked. Confirm your internet connection. Would you "
    "like to try to visit the website?";
const char* const VersionCurrent = "Version current";
const char* const VersionCurrentText = "You have the latest software version.";
const char* const UpdateAvailable = "Update available";

// Each macro fills the icon and click texts for one outcome, so a table row gives only its name,
// its reply and, for an update, the version the text must quote.
#define FAILS(name, reply)                                                                         \
  ReplyCase {                                                                                      \
    name, reply, "Fail", NoInformation, NoInformationText                                          \
  }
#define CURRENT(name, reply)                                                                       \
  ReplyCase {                                                                                      \
    name, reply, "Check", VersionCurrent, VersionCurrentText                                       \
  }
// `version` is spliced into the message by joining adjacent literals, so it must be a string
// literal.
#define UPDATE(name, reply, version)                                                               \
  ReplyCase {                                                                                      \
    name, reply, "Upgrade", UpdateAvailable,                                                       \
        "There is a software update (" version ") available. Would you like to visit the "         \
        "website?"                                                                                 \
  }

// An update is still found with CR LF line ends, extra lines, spaces and a plus sign around the
// number, or a leading byte order mark, and markup in the version is quoted as it stands. Failures
// cover missing or empty lines, a number with junk or beyond int, error statuses, a redirect that
// is not followed, a reply that is not HTTP, a body above the cap and silence; -3 counts as
// current.
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateButtonReplyTest,
    ::testing::Values(
        UPDATE("Newer", Reply::Ok("26\nv2.60\n"), "v2.60"),
        UPDATE("NewerWithCrLfAndMoreLines", Reply::Ok("30\r\nv3.0\r\nignored\r\n"), "v3.0"),
        UPDATE("NumberWithSpacesAndSign", Reply::Ok(" +26 \nv2.60"), "v2.60"),
        UPDATE("ByteOrderMark",
               Reply::Ok("\xEF\xBB\xBF"
                         "26\nv2.60\n"),
               "v2.60"),
        UPDATE("MarkupStaysText",
               Reply::Ok("26\n<b>v9</b><img src=\"file:///etc/passwd\"><a href=\"x\">y</a>\n"),
               "<b>v9</b><img src=\"file:///etc/passwd\"><a href=\"x\">y</a>"),
        CURRENT("Equal", Reply::Ok("25\nv2.51\n")), CURRENT("Older", Reply::Ok("-3\nold")),
        FAILS("OneLine", Reply::Ok("25")), FAILS("OneLineWithNewline", Reply::Ok("25\n")),
        FAILS("Empty", Reply::Ok("")), FAILS("EmptyFirstLine", Reply::Ok("\n26\nv2.60")),
        FAILS("EmptySecondLine", Reply::Ok("26\n\nv2.60")),
        FAILS("NotANumber", Reply::Ok("26a\nv2.60")),
        FAILS("Garbage", Reply::Ok("<html><body>It works</body></html>\n")),
        FAILS("BeyondInt", Reply::Ok("99999999999\nv9")),
        FAILS("NotFound", Reply::Status(404, "26\nv2.60\n")),
        FAILS("ServerError", Reply::Status(500, "26\nv2.60\n")),
        FAILS("Redirect",
              Reply::Raw("HTTP/1.1 301 Moved Permanently\r\nLocation: "
                         "http://127.0.0.1:1/\r\nContent-Length: 9\r\n\r\n26\nv2.60\n")),
        FAILS("NotHttp", Reply::Raw("26\nv2.60\n")),
        FAILS("BodyOverOneMebibyte", Reply::Ok("26\nv2.60\n" + QByteArray(5 * 1024 * 1024, 'x'))),
        FAILS("NeverAnswers", Reply::Silent())),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateButtonTest, RefusedConnectionFails) {
  // With the server closed the connection is refused, and the first check must still end in the
  // failure state.
  server.Close();
  auto button = CheckedButton();
  EXPECT_EQ(button->toolTip(), FailTip);
  EXPECT_TRUE(ShowsIcon(button->icon(), "Fail"));
}

TEST_F(UpdateButtonTest, VersionTextIsShownAsPlainText) {
  server.SetReplies({Reply::Ok("26\n<b>v9</b>\n")});
  auto button = CheckedButton();
  // Starting from AutoText, the check passes only if the box really set plain text.
  Qt::TextFormat format = Qt::AutoText;
  QTimer poll;
  // The click runs the box modally and blocks, so a timer polling every 5ms from inside that loop
  // finds the box, records its format and answers No to end it.
  poll.callOnTimeout([&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      format = box->textFormat();
      box->button(QMessageBox::No)->click();
    }
  });
  poll.start(5);
  button->click();
  EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(UpdateButtonTest, UpdateBlinksUntilAFailedCheck) {
  server.SetReplies({Reply::Ok("26\nv2.60\n"), Reply::Status(500)});
  // The short blink period lets the test see the icon change.
  auto button = CheckedButton(BlinkMs);
  ASSERT_EQ(button->toolTip(), UpdateTip);
  // Blinking alternates the upgrade icon with a null icon; seeing both proves that it blinks.
  EXPECT_TRUE(WaitFor([&] { return button->icon().isNull(); }));
  EXPECT_TRUE(WaitFor([&] { return ShowsIcon(button->icon(), "Upgrade"); }));

  // The second reply, a 500, puts the button in the failure state.
  CheckAgain(*button);
  EXPECT_EQ(button->toolTip(), FailTip);
  // A timer started now with a longer period fires after a blink that was still due.
  bool later = false;
  QTimer::singleShot(3 * BlinkMs, [&] { later = true; });
  ASSERT_TRUE(WaitFor([&] { return later; }));
  // The icon is still the failure icon after that blink, so the failed check ended the blinking.
  EXPECT_TRUE(ShowsIcon(button->icon(), "Fail"));
  ModalDialogWatcher watcher({QMessageBox::No});
  button->click();
  EXPECT_EQ(watcher.Titles(), QStringList{NoInformation});
}

TEST_F(UpdateButtonTest, YesOpensTheProductPage) {
  QuorvantaTest::UrlRecorder urls;
  // A 404 leaves the button in the failure state, whose box asks Yes or No.
  server.SetReplies({Reply::Status(404)});
  auto button = CheckedButton();
  {
    // Each watcher lives in its own scope, so it is gone before the next click.
    ModalDialogWatcher watcher({QMessageBox::No});
    button->click();
  }
  EXPECT_TRUE(urls.Urls().isEmpty());
  {
    ModalDialogWatcher watcher({QMessageBox::Yes});
    button->click();
  }
  ASSERT_EQ(urls.Urls().size(), 1);
  // Yes opens the product page, which here is the server's own address with a trailing slash.
  EXPECT_EQ(urls.Urls()[0].toString(), server.Url() + "/");
}

} // namespace
