// The store notice: its due rule with injected version codes and times, the three answers and
// closing without one, and that on this system it never shows.

#include <gtest/gtest.h>

#include <QCommandLinkButton>
#include <QDateTime>
#include <QPushButton>
#include <QSettings>

#include "app/online/QuorvantaAppNotification.h"
#include "tests/support/gui/ModalDialogWatcher.h"
#include "tests/support/gui/UrlRecorder.h"

using QuorvantaTest::ModalDialogWatcher;

namespace {

// Version code at which the notice becomes eligible; in the DueRule table every code below it is
// never due.
constexpr int Windows81 = 0xB0;

class QuorvantaAppNotificationTest : public ::testing::Test {
protected:
  // Both clear the store the notice reads and writes, so no test sees keys left by another.
  void SetUp() override { Store().clear(); }
  void TearDown() override { Store().clear(); }

  // Each call opens a fresh QSettings on the same scope, so values the dialog wrote are visible to
  // the checks.
  static QSettings Store() { return QSettings("Tolvenex", "Quorvanta"); }

  // Answers a notice made here by clicking the button of that name.
  static void Answer(const char* buttonName) {
    // The notice is never run with exec; the click alone must close it as Accepted and store the
    // answer.
    QuorvantaAppNotification notice(nullptr);
    auto* button = notice.findChild<QAbstractButton*>(buttonName);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(notice.result(), QDialog::Accepted);
  }

  // Applies the due rule at the threshold code to what the last answer stored, as if `seconds` had
  // passed.
  static bool DueAfter(qint64 seconds) {
    QSettings store("Tolvenex", "Quorvanta");
    return QuorvantaAppNotification::IsDue(Windows81, store,
                                           QDateTime::currentDateTimeUtc().addSecs(seconds));
  }
};

TEST_F(QuorvantaAppNotificationTest, DueRule) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  struct Case {
    int code;
    QVariant navigated; // invalid: key absent
    QVariant lastShown;
    bool due;
  };
  // Due needs a code at or above the threshold, a navigated flag that is not true, and a
  // last-shown time that is missing, unreadable or strictly more than five days back: exactly five
  // days is not due, one second more is, and a future time is not due.
  const Case cases[] = {
      {0, {}, {}, false},
      {Windows81 - 1, false, now.addYears(-3), false},
      {Windows81, {}, {}, true},
      {Windows81 + 1, false, {}, true},
      {Windows81, false, now.addDays(-6), true},
      {Windows81, false, now.addDays(-4), false},
      {Windows81, false, now.addDays(-5), false}, // strictly earlier than five days back
      {Windows81, false, now.addDays(-5).addSecs(-1), true},
      {Windows81, true, now.addYears(-3), false},
      {Windows81, true, {}, false},
      {Windows81, false, now.addDays(30), false},
      {Windows81, false, QString("not a date"), true},
  };
  for (const Case& c : cases) {
    QSettings store("Tolvenex", "Quorvanta");
    // Cleared for each case so keys from the previous row cannot carry over.
    store.clear();
    if (c.navigated.isValid())
      store.setValue("Windows8Navigated", c.navigated);
    if (c.lastShown.isValid())
      store.setValue("Windows8LastShown", c.lastShown);
    EXPECT_EQ(QuorvantaAppNotification::IsDue(c.code, store, now), c.due)
        << c.code << " " << c.navigated.toString().toStdString() << " "
        << c.lastShown.toString().toStdString();
  }
}

TEST_F(QuorvantaAppNotificationTest, RemindMeAsksAgainAfterFiveDays) {
  Answer("btnRemindMe");
  EXPECT_FALSE(Store().value("Windows8Navigated").toBool());
  // Remind me records the current UTC time as last shown; the check allows up to 5 seconds between
  // the click and the read.
  EXPECT_LE(Store().value("Windows8LastShown").toDateTime().secsTo(QDateTime::currentDateTimeUtc()),
            5);
  // Four days later it is not yet due and six days later it is, which fits the five-day rule.
  EXPECT_FALSE(DueAfter(4 * 86400));
  EXPECT_TRUE(DueAfter(6 * 86400));
}

TEST_F(QuorvantaAppNotificationTest, DontRemindAndCheckItOutEndTheReminders) {
  QuorvantaTest::UrlRecorder urls;
  Answer("btnDontRemind");
  EXPECT_TRUE(Store().value("Windows8Navigated").toBool());
  EXPECT_FALSE(DueAfter(400 * 86400));
  // Don't remind me ends the reminders but opens no address.
  EXPECT_TRUE(urls.Urls().isEmpty());

  // Cleared so the Check it out answer is tested from an empty store.
  Store().clear();
  Answer("btnGo");
  EXPECT_TRUE(Store().value("Windows8Navigated").toBool());
  EXPECT_TRUE(Store().contains("Windows8LastShown"));
  EXPECT_FALSE(DueAfter(400 * 86400));
  ASSERT_EQ(urls.Urls().size(), 1);
  // Check it out opens exactly one address, an http page on the reserved .invalid domain.
  EXPECT_EQ(urls.Urls()[0].scheme(), "http");
  EXPECT_TRUE(urls.Urls()[0].host().endsWith(".invalid"));
}

TEST_F(QuorvantaAppNotificationTest, ShownWhenDueAndClosingWritesNothing) {
  QString title;
  ModalDialogWatcher watcher;
  // Rejecting stands for closing the dialog without pressing any of its three buttons.
  watcher.SetDialogHandler([&](QDialog* dialog) {
    title = dialog->windowTitle();
    dialog->reject();
  });
  EXPECT_TRUE(QuorvantaAppNotification::ShowIfDue(nullptr, Windows81));
  EXPECT_EQ(title, "Quorvanta App");
  // Closing writes no key, so the notice stays due and shows again on the next call.
  EXPECT_TRUE(Store().allKeys().isEmpty());
  EXPECT_TRUE(QuorvantaAppNotification::ShowIfDue(nullptr, Windows81));
}

TEST_F(QuorvantaAppNotificationTest, NeverShownOnThisSystem) {
  ModalDialogWatcher watcher;
  // The one-argument form uses the running system's code; here it must return false, open no
  // dialog and write no key.
  EXPECT_FALSE(QuorvantaAppNotification::ShowIfDue(nullptr));
  EXPECT_TRUE(watcher.Dialogs().empty());
  EXPECT_TRUE(Store().allKeys().isEmpty());
}

// Pins the object names that Answer looks up, along with the fixed size, the button texts and the
// font family.
TEST_F(QuorvantaAppNotificationTest, FormTexts) {
  QuorvantaAppNotification notice(nullptr);
  EXPECT_EQ(notice.objectName(), "QuorvantaAppNotification");
  EXPECT_EQ(notice.size(), QSize(400, 144));
  EXPECT_EQ(notice.findChild<QCommandLinkButton*>("btnGo")->text(), "Check it out");
  EXPECT_EQ(notice.findChild<QPushButton*>("btnRemindMe")->text(), "Remind me");
  EXPECT_EQ(notice.findChild<QPushButton*>("btnDontRemind")->text(), "Don't remind me");
  EXPECT_EQ(notice.findChild<QCommandLinkButton*>("btnGo")->font().family(), "Segoe UI");
}

} // namespace
