// The start-up steps: where the program's translation is looked for and what is recorded, the
// style sheet, the second-instance message built from the command line, and how long a second
// start waits for its answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

#include "app/common/GuiUtilities.h"
#include "app/common/ProcessObjects.h"
#include "app/startup/StartUp.h"

namespace {

// A locale name for which the test writes its own translation files, so each case's outcome
// depends only on the files it places.
const QString Locale = QStringLiteral("xx_YY");

// The smallest translation file the toolkit accepts: its magic number, an empty hash table and
// an empty message block.
void WriteTranslation(const QString& path) {
  const unsigned char magic[] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                 0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
  QByteArray bytes(reinterpret_cast<const char*>(magic), sizeof magic);
  // Appends one block: a one-byte tag, then the data length as four big-endian bytes with only the
  // last one set, then the data. This holds only for blocks of at most 255 bytes; the two here
  // have 8 and 1.
  const auto block = [&](char tag, const QByteArray& data) {
    const char size[4] = {0, 0, 0, char(data.size())};
    bytes += tag;
    bytes += QByteArray(size, 4) + data;
  };
  block(0x42, QByteArray(8, '\0'));
  block(0x69, QByteArray(1, '\x01'));
  QFile file(path);
  // A fatal assertion in a void helper returns from the helper only; the test is marked failed but
  // keeps running.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(LoadAppTranslationTest, RecordsWhereTheTranslationWasFound) {
  const QString dataFile =
      GetDataDirectory() + QStringLiteral("quorvanta_") + Locale + QStringLiteral(".qm");
  const QString localFile =
      QDir::current().filePath(QStringLiteral("quorvanta_") + Locale + QStringLiteral(".qm"));
  // The recorded path never ends in ".qm". The data-directory path is recorded both when no file
  // exists and when both exist. The bare name is recorded only when the file is in the current
  // directory alone.
  struct Case {
    const char* what;
    bool inDataDirectory;
    bool inCurrentDirectory;
    QString recorded;
    bool loaded;
  } cases[] = {
      {"nowhere", false, false, GetDataDirectory() + QStringLiteral("quorvanta_xx_YY"), false},
      {"current directory only", false, true, QStringLiteral("quorvanta_xx_YY"), true},
      {"both", true, true, GetDataDirectory() + QStringLiteral("quorvanta_xx_YY"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files left by the previous case are removed first, since any leftover would change which
    // location the loader finds.
    QFile::remove(dataFile);
    QFile::remove(localFile);
    if (c.inDataDirectory)
      WriteTranslation(dataFile);
    if (c.inCurrentDirectory)
      WriteTranslation(localFile);
    // The loaded flag is global, so it is cleared before each call to see only what this call
    // sets.
    AppTranslationLoaded = false;
    QTranslator translator;
    LoadAppTranslation(translator, *qApp, Locale);
    EXPECT_EQ(QString::fromStdString(LoadedTranslationPath), c.recorded);
    // The recorded path must hold forward slashes only, whatever separator the platform uses.
    EXPECT_FALSE(QString::fromStdString(LoadedTranslationPath).contains(QLatin1Char('\\')));
    EXPECT_EQ(AppTranslationLoaded, c.loaded);
    EXPECT_EQ(!translator.isEmpty(), c.loaded);
    // The translator is taken off the application before it goes out of scope, so no later case or
    // test finds it installed.
    QCoreApplication::removeTranslator(&translator);
  }
  QFile::remove(dataFile);
  QFile::remove(localFile);
  AppTranslationLoaded = false;
}

TEST(LoadStyleSheetTest, AppliesTheCompiledInStyleSheet) {
  // Cleared first so the check sees only what LoadStyleSheet applies, and again at the end so
  // later tests in this process run unstyled.
  qApp->setStyleSheet(QString());
  LoadStyleSheet(*qApp);
  EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QToolBar")));
  qApp->setStyleSheet(QString());
}

// A relative argument is made absolute against the given directory and cleaned of "." and ".."
// segments, and every argument is followed by "**". An empty list gives an empty message, an empty
// argument gives "**" alone, and a leading dash counts as a file name.
TEST(ForwardedMessageTest, MakesEveryArgumentAbsoluteAndEndsItWithTwoStars) {
  struct Case {
    QStringList arguments;
    QString expected;
  } cases[] = {
      {{}, QString()},
      {{QStringLiteral("a.cbz"), QStringLiteral("/x/b.cbr")},
       QStringLiteral("/home/u/a.cbz**/x/b.cbr**")},
      {{QStringLiteral("../c.cbz")}, QStringLiteral("/home/c.cbz**")},
      {{QStringLiteral("d/./e.zip")}, QStringLiteral("/home/u/d/e.zip**")},
      {{QStringLiteral("")}, QStringLiteral("**")},
      {{QStringLiteral("-x")}, QStringLiteral("/home/u/-x**")},
      {{QStringLiteral("é ü.cbz")}, QStringLiteral("/home/u/é ü.cbz**")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ForwardedMessage(c.arguments, QStringLiteral("/home/u")), c.expected)
        << c.arguments.join(QLatin1Char('|')).toStdString();
}

// Only a whole positive number that fits in an int is taken; unset, empty, zero, negative, partly
// numeric or too large values all give 5000.
TEST(AnswerTimeoutTest, FiveSecondsUnlessAPositiveNumberIsGiven) {
  const struct {
    const char* value; // null: unset
    int expected;
  } cases[] = {{nullptr, 5000}, {"300", 300},    {"", 5000},           {"0", 5000},
               {"-20", 5000},   {"12abc", 5000}, {"99999999999", 5000}};
  for (const auto& c : cases) {
    if (c.value)
      qputenv("QUORVANTA_ANSWER_TIMEOUT_MS", c.value);
    else
      qunsetenv("QUORVANTA_ANSWER_TIMEOUT_MS");
    EXPECT_EQ(AnswerTimeoutMs(), c.expected) << (c.value ? c.value : "unset");
  }
  qunsetenv("QUORVANTA_ANSWER_TIMEOUT_MS");
}

} // namespace
