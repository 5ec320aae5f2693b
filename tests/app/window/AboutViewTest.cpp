// The About dialog: the credits block with the version, the literal translator line, the
// addresses of its links, and the three ways to close it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "app/window/AboutView.h"

namespace {

// Looks a label up by object name. A missing one records a non-fatal failure that names it, and
// the null pointer is still returned, so that failure is reported before the caller uses the
// result.
QLabel* Label(const AboutView& about, const char* name) {
  auto* label = about.findChild<QLabel*>(name);
  EXPECT_NE(label, nullptr) << name;
  return label;
}

TEST(AboutViewTest, CreditsCarryTheVersion) {
  AboutView about(nullptr);
  EXPECT_EQ(about.windowTitle(), "About Quorvanta");
  const QString credits = Label(about, "labelCopyright")->text();
  EXPECT_TRUE(credits.contains("Version v2.51-4"));
  EXPECT_FALSE(credits.contains("{"));
  EXPECT_TRUE(credits.contains("<b>Quorvanta</b>"));
  EXPECT_TRUE(credits.contains("href=\"mailto:support@quorvanta.invalid\""));
}

TEST(AboutViewTest, TranslatorLineIsLiteralText) {
  AboutView about(nullptr);
  QLabel* line = Label(about, "labelTranslatedBy");
  // The angle brackets survive only because the label's format is plain text; as rich text the
  // part in brackets would be read as a tag and not shown.
  EXPECT_EQ(line->text(), "Translated by: <no translation loaded>");
  EXPECT_EQ(line->textFormat(), Qt::PlainText);
}

TEST(AboutViewTest, LinksPointAtTheServerPages) {
  // The server address is taken from the environment while the dialog is built. The links below
  // still hold it after the variable is removed, so removing it at once keeps it from reaching
  // later tests.
  qputenv("QUORVANTA_SERVER_URL", "http://127.0.0.1:8");
  AboutView about(nullptr);
  qunsetenv("QUORVANTA_SERVER_URL");
  EXPECT_EQ(Label(about, "label_2")->text(), "<a href=\"http://127.0.0.1:8/\">Website</a>");
  EXPECT_TRUE(Label(about, "label_3")
                  ->text()
                  .contains("Please visit the <a href=\"http://127.0.0.1:8/donate\">website</a> to "
                            "make a donation."));
  // With external links open, a click on a link goes to the desktop's URL handler, not only to the
  // label's linkActivated signal.
  for (const char* name : {"label_2", "labelCopyright", "label_3"})
    EXPECT_TRUE(Label(about, name)->openExternalLinks()) << name;
}

TEST(AboutViewTest, CloseButtonEscapeAndWindowCloseReject) {
  // One way of closing per entry: the close button, the Escape key, and a close request on the
  // window.
  const std::function<void(AboutView&)> ways[] = {
      [](AboutView& about) { about.findChild<QToolButton*>("toolButtonClose")->click(); },
      [](AboutView& about) { QTest::keyClick(&about, Qt::Key_Escape); },
      [](AboutView& about) { about.close(); },
  };
  for (const auto& way : ways) {
    AboutView about(nullptr);
    // A dialog starts with the Rejected result, so it is set to Accepted first. Rejected at the
    // end can then come only from the close that was just made.
    about.setResult(QDialog::Accepted);
    about.show();
    way(about);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Rejected);
  }
}

} // namespace
