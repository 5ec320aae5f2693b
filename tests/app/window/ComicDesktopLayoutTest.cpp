// A damaged stored layout never keeps the window from opening: the per-user store of the fixture
// damaged-layout.conf, whose main window state makes the toolkit's restore crash, opens with the
// default layout once its damage can be seen (a check value that does not match) or once a start
// died in its restore (the mark left); every restore of the window and its panels goes through
// that guard, and a sound file of an older build still restores. The program itself, started on
// the fixture, opens at its next start.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include "app/settings/PerUserKeys.h"
#include "app/window/ComicDesktop.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

using PerUserKeys::LayoutKey;
using Values = std::map<QString, QVariant>;

const QString KeptAside = PerUserKeys::LayoutsKeptAside + QLatin1Char('/');
const QString ResetLine = QStringLiteral("Layout reset to the default: the stored ");
// A program start under the sanitizers on a busy machine.
constexpr int StartTimeoutMs = 120000;

QString Program() {
  return qEnvironmentVariable("QUORVANTA_TEST_BINARY_DIR") + QStringLiteral("/app/quorvanta");
}

// Every layout the window and its panels restore.
const LayoutKey* const Layouts[] = {
    &PerUserKeys::MainWindowState, &PerUserKeys::MainWindowGeometry,
    &PerUserKeys::SubWindowState,  &PerUserKeys::SubWindowGeometry,
    &PerUserKeys::LibrarySplitter, &PerUserKeys::BookmarkTableHeader};

QString Fixture() {
  return qEnvironmentVariable("QUORVANTA_SOURCE_DIR") +
         QStringLiteral("/tests/fixtures/settings/damaged-layout.conf");
}

Values Read(const QSettings& settings) {
  Values values;
  for (const QString& key : settings.allKeys())
    values[key] = settings.value(key);
  return values;
}

// One line per key, "key = value" as the toolkit prints the value, for comparisons that show
// what differs.
std::string Describe(const Values& values) {
  QString text;
  QDebug debug(&text);
  for (const auto& [key, value] : values)
    debug << key << "=" << value << "\n";
  return text.toStdString();
}

// The per-user store holding `values` and nothing else.
void Store(const Values& values) {
  QSettings settings;
  settings.clear();
  for (const auto& [key, value] : values)
    settings.setValue(key, value);
}

Values FixtureValues() {
  return Read(QSettings(Fixture(), QSettings::IniFormat));
}

// Private folders for starts of the program, with a one-page comic to open: right below /tmp, so
// that the path of the instance socket in the runtime folder stays within a socket address.
class ProgramFolders {
public:
  ProgramFolders() {
    for (const char* name : {"home", "config/Tolvenex", "data", "runtime", "tmp", "work"})
      QDir().mkpath(Folder(name));
    QFile::setPermissions(Folder("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QuorvantaTest::WriteImageFile(Folder("work") + QStringLiteral("/page.png"), 40, 60, "PNG");
  }

  QString Folder(const char* name) const {
    return root.path() + QLatin1Char('/') + QLatin1String(name);
  }
  QString Store() const { return Folder("config/Tolvenex") + QStringLiteral("/Quorvanta.conf"); }

  // One start of the program on the comic, ended once it shows the comic's page; its standard
  // error, and whether it showed the page.
  bool Start(QString* errors) const {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
      environment.insert(QLatin1String(name), Folder(Folders.at(name)));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(Folder("work"));
    program.start(Program(), {QStringLiteral("page.png")});
    errors->clear();
    const auto shown = [&] { return errors->contains(QStringLiteral("Page 0 loaded")); };
    QuorvantaTest::WaitFor(
        [&] {
          *errors += QString::fromUtf8(program.readAllStandardError());
          return shown() || program.state() == QProcess::NotRunning;
        },
        StartTimeoutMs);
    program.kill();
    program.waitForFinished(StartTimeoutMs);
    *errors += QString::fromUtf8(program.readAllStandardError());
    return shown();
  }

private:
  const std::map<std::string, const char*> Folders{{"HOME", "home"},
                                                   {"XDG_CONFIG_HOME", "config"},
                                                   {"XDG_DATA_HOME", "data"},
                                                   {"XDG_RUNTIME_DIR", "runtime"},
                                                   {"TMPDIR", "tmp"}};
  QTemporaryDir root{QStringLiteral("/tmp/quorvanta-layout-XXXXXX")};
};

bool LibrariesFloat(const ComicDesktop& window) {
  return window.findChild<QDockWidget*>(QStringLiteral("Libraries"))->isFloating();
}

class ComicDesktopLayoutTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(FixtureValues().empty()) << Fixture().toStdString(); }

  // Opens a window on the store and records what standard error said meanwhile.
  void Open() {
    testing::internal::CaptureStderr();
    window = std::make_unique<ComicDesktop>();
    window->show();
    errors = QString::fromStdString(testing::internal::GetCapturedStderr());
  }

  std::unique_ptr<ComicDesktop> window;
  QString errors;
};

// The fixture's main window state made the restore crash at every start. When the damage is
// seen, or a start died in that restore, the window opens with the libraries docked as built;
// the state is kept aside and the rest of the store stays.
TEST_F(ComicDesktopLayoutTest, TheFixturesDamagedStateIsKeptAsideAndTheWindowOpens) {
  const LayoutKey& state = PerUserKeys::MainWindowState;
  const struct {
    const char* damage;
    QString key;
    QVariant value;
  } cases[] = {
      {"a check value that does not match", state.check.name,
       QStringLiteral("0123456789abcdef0123456789abcdef01234567")},
      {"a mark left by a start that died in the restore", PerUserKeys::LayoutsRestoring.name,
       QStringList{state.bytes.name}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.damage);
    Values values = FixtureValues();
    values[test.key] = test.value;
    Store(values);
    Open();
    EXPECT_FALSE(LibrariesFloat(*window));
    EXPECT_EQ(errors.count(ResetLine), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(ResetLine + state.bytes.name)) << errors.toStdString();

    Values expected = FixtureValues();
    expected.erase(state.bytes.name);
    expected[KeptAside + state.bytes.name] = FixtureValues().at(state.bytes.name);
    if (test.key == state.check.name)
      expected[KeptAside + state.check.name] = test.value;
    EXPECT_EQ(Describe(Read(QSettings())), Describe(expected));
    window.reset();
  }
}

// A sound layout saved by this build, with the check value of one of its layouts changed: that
// layout alone is kept aside, so each restore site checks what it restores.
TEST_F(ComicDesktopLayoutTest, EveryRestoreChecksItsLayout) {
  QSettings().clear();
  Open();
  window->findChild<QAction*>(QStringLiteral("action_Bookmarks"))->setChecked(true);
  window->findChild<QDockWidget*>(QStringLiteral("Libraries"))->setFloating(true);
  window->close();
  window.reset();
  const Values saved = Read(QSettings());
  for (const LayoutKey* layout : Layouts) {
    ASSERT_TRUE(saved.count(layout->bytes.name)) << layout->bytes.name.toStdString();
    ASSERT_TRUE(saved.count(layout->check.name)) << layout->check.name.toStdString();
  }

  for (const LayoutKey* layout : Layouts) {
    SCOPED_TRACE(layout->bytes.name.toStdString());
    Values values = saved;
    values[layout->check.name] = QStringLiteral("changed");
    Store(values);
    Open();
    EXPECT_EQ(errors.count(ResetLine + layout->bytes.name), 1) << errors.toStdString();
    const QSettings settings;
    EXPECT_FALSE(settings.contains(layout->bytes.name));
    EXPECT_EQ(settings.value(KeptAside + layout->bytes.name).toByteArray(),
              saved.at(layout->bytes.name).toByteArray());
    for (const LayoutKey* other : Layouts) {
      if (other != layout) {
        EXPECT_TRUE(settings.contains(other->bytes.name)) << other->bytes.name.toStdString();
      }
    }
    window.reset();
  }
}

// A file of an older build holds no check values: its layout comes back, and the next close
// saves the check values.
TEST_F(ComicDesktopLayoutTest, ASoundLayoutWithoutCheckValuesIsRestored) {
  QSettings().clear();
  Open();
  window->findChild<QDockWidget*>(QStringLiteral("Libraries"))->setFloating(true);
  window->close();
  window.reset();
  Values older = Read(QSettings());
  for (const LayoutKey* layout : Layouts)
    older.erase(layout->check.name);
  Store(older);

  Open();
  EXPECT_TRUE(LibrariesFloat(*window));
  EXPECT_EQ(errors.count(ResetLine), 0) << errors.toStdString();
  window->close();
  EXPECT_TRUE(QSettings().contains(PerUserKeys::MainWindowState.check.name));
}

// The program on the fixture: a first start may die in the restore (the file holds no check
// values); the next starts open the window, with the state kept aside and the rest kept.
TEST_F(ComicDesktopLayoutTest, TheProgramOpensAgainAfterAStartDiedInTheRestore) {
  if (!QFileInfo(Program()).isExecutable())
    return QuorvantaTest::SkipForLackOf("the program " + Program().toStdString());
  const ProgramFolders folders;
  ASSERT_TRUE(QFile::copy(Fixture(), folders.Store()));
  QFile::setPermissions(folders.Store(), QFile::ReadOwner | QFile::WriteOwner);
  QString errors;
  const bool firstOpened = folders.Start(&errors);
  if (!firstOpened) {
    EXPECT_EQ(PerUserKeys::LayoutsRestoring.Read(QSettings(folders.Store(), QSettings::IniFormat))
                  .join(' ')
                  .toStdString(),
              PerUserKeys::MainWindowState.bytes.name.toStdString());
  }

  EXPECT_TRUE(folders.Start(&errors)) << errors.toStdString();
  EXPECT_EQ(errors.count(ResetLine), firstOpened ? 0 : 1) << errors.toStdString();
  Values expected = FixtureValues();
  if (!firstOpened) {
    const QString state = PerUserKeys::MainWindowState.bytes.name;
    expected[KeptAside + state] = expected.at(state);
    expected.erase(state);
  }
  EXPECT_EQ(Describe(Read(QSettings(folders.Store(), QSettings::IniFormat))), Describe(expected));

  EXPECT_TRUE(folders.Start(&errors)) << errors.toStdString();
  EXPECT_EQ(errors.count(ResetLine), 0) << errors.toStdString();
}

} // namespace
