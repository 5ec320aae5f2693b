// The program on an X server of its own (Xvfb) under a real window manager (openbox), read
// through xprop: docks that floated when the program closed come back above the main window, and
// stay above it when the window is raised, as a second start's hand-over raises it. Skipped, and
// reported to ctest as skipped (SkipForLackOf), where the program, Xvfb, openbox or xprop is
// missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include "app/window/ComicDesktop.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

QString Program() {
  return qEnvironmentVariable("QUORVANTA_TEST_BINARY_DIR") + QStringLiteral("/app/quorvanta");
}

const QString ReceivedTrace = QStringLiteral("Received message from another app instance: ");
// A program start under the sanitizers on a busy machine.
constexpr int StartTimeoutMs = 60000;

// An X display of its own, on the first free display number, managed by openbox. Both servers
// end with it.
class ManagedDisplay {
public:
  static bool Available() {
    for (const char* tool : {"Xvfb", "openbox", "xprop"})
      if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
        return false;
    return true;
  }

  explicit ManagedDisplay(const QString& screen) {
    // Xvfb writes its display number to the descriptor given once it accepts clients.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!QuorvantaTest::WaitFor(
            [&] { return server.canReadLine() || server.state() == QProcess::NotRunning; },
            StartTimeoutMs) ||
        !server.canReadLine())
      return;
    display = QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
    manager.setProcessEnvironment(Environment());
    manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QuorvantaTest::WaitFor([&] { return Managed(); }, StartTimeoutMs);
  }

  ~ManagedDisplay() {
    for (QProcess* process : {&manager, &server}) {
      process->terminate();
      process->waitForFinished(30000);
    }
  }

  // Whether the window manager runs on the display.
  bool Managed() const {
    return !display.isEmpty() &&
           Xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
               .contains(QLatin1Char('#'));
  }

  // The test's environment on this display.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
  }

  // The name of the window `id`, empty when it is gone.
  QString WindowName(const QString& id) const {
    const QString line = Xprop({QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")});
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    return first < 0 ? QString()
                     : line.mid(first + 1, line.lastIndexOf(QLatin1Char('"')) - first - 1);
  }

  // xprop on this display, without types; its output.
  QString Xprop(const QStringList& arguments) const {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                QStringList{QStringLiteral("-display"), display, QStringLiteral("-notype")} +
                    arguments);
    xprop.waitForFinished(30000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
  }

  QString Name() const { return display; }

  // What Xvfb and openbox said, and whether they still run, for a display that did not start.
  QString Problem() {
    QString problem;
    for (auto [name, process] : {std::pair{"Xvfb", &server}, std::pair{"openbox", &manager}})
      problem += QStringLiteral("%1 %2: %3; ")
                     .arg(QLatin1String(name),
                          process->state() == QProcess::Running ? QStringLiteral("runs")
                                                                : QStringLiteral("ended"),
                          QString::fromLocal8Bit(process->readAllStandardError()).trimmed());
    return problem;
  }

private:
  QProcess server;
  QProcess manager;
  QString display;
};

// Each stacking of the display's managed windows that the window manager publishes, as window
// names from bottom to top; it publishes one after every restack, also when the order stays.
class StackingSpy {
public:
  explicit StackingSpy(const ManagedDisplay& display) : display(display) {
    QObject::connect(&spy, &QProcess::readyReadStandardOutput, [this] { Read(); });
    spy.start(QStringLiteral("xprop"),
              {QStringLiteral("-display"), display.Name(), QStringLiteral("-notype"),
               QStringLiteral("-root"), QStringLiteral("-spy"),
               QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  }
  ~StackingSpy() {
    spy.kill();
    spy.waitForFinished(30000);
  }

  const std::vector<QStringList>& Stackings() const { return stackings; }

private:
  void Read() {
    while (spy.canReadLine()) {
      const QString line = QString::fromUtf8(spy.readLine());
      QStringList names;
      for (const QString& id : line.section(QLatin1Char('#'), 1).split(QLatin1Char(','))) {
        if (!id.trimmed().isEmpty())
          names << display.WindowName(id.trimmed());
      }
      stackings.push_back(names);
    }
  }

  const ManagedDisplay& display;
  QProcess spy;
  std::vector<QStringList> stackings;
};

// Whether both docks stand above the main window in `stacking`.
bool DocksAbove(const QStringList& stacking) {
  const qsizetype window =
      stacking.indexOf(QRegularExpression(QStringLiteral("Tolvenex Quorvanta :: .*")));
  return window >= 0 && stacking.indexOf(QStringLiteral("Libraries")) > window &&
         stacking.indexOf(QStringLiteral("Bookmarks")) > window;
}

std::string Describe(const std::vector<QStringList>& stackings) {
  std::string text;
  for (const QStringList& stacking : stackings)
    text += stacking.join(QStringLiteral(" < ")).toStdString() + "\n";
  return text;
}

// Closes a window whose two docks float, which stores that layout.
void StoreFloatingDocks() {
  QSettings().clear();
  ComicDesktop window;
  window.show();
  window.findChild<QAction*>(QStringLiteral("action_Bookmarks"))->setChecked(true);
  for (const char* dock : {"Libraries", "Bookmarks"})
    window.findChild<QDockWidget*>(QLatin1String(dock))->setFloating(true);
  window.close();
}

TEST(ComicDesktopWindowManagerTest, FloatingDocksComeBackAboveTheWindowAndStayThere) {
  if (!QFileInfo(Program()).isExecutable() || !ManagedDisplay::Available())
    return QuorvantaTest::SkipForLackOf("the program, Xvfb, openbox or xprop");
  StoreFloatingDocks();
  QTemporaryDir folder;
  const QString comic = folder.filePath(QStringLiteral("page.png"));
  QuorvantaTest::WriteImageFile(comic, 40, 60, "PNG");

  // A display that does not come up on a loaded machine is tried again before the case gives up.
  std::unique_ptr<ManagedDisplay> managed;
  QString problems;
  for (int attempt = 0; attempt < 3 && !(managed && managed->Managed()); ++attempt) {
    if (managed)
      problems += managed->Problem();
    managed = std::make_unique<ManagedDisplay>(QStringLiteral("1024x600x24"));
  }
  if (!managed->Managed())
    return QuorvantaTest::SkipForLackOf("an X display that starts under openbox: " +
                                        (problems + managed->Problem()).toStdString());
  ManagedDisplay& display = *managed;
  StackingSpy spy(display);
  QProcessEnvironment environment = display.Environment();
  environment.insert(QStringLiteral("QUORVANTA_ANSWER_TIMEOUT_MS"),
                     QString::number(StartTimeoutMs));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(Program(), {});
  EXPECT_TRUE(QuorvantaTest::WaitFor(
      [&] { return !spy.Stackings().empty() && DocksAbove(spy.Stackings().back()); },
      StartTimeoutMs))
      << Describe(spy.Stackings());
  QString output;
  const auto traced = [&](const QString& trace) {
    output += QString::fromUtf8(program.readAllStandardError());
    return output.contains(trace);
  };
  ASSERT_FALSE(traced(QuorvantaTest::RunsOnItsOwnTrace)) << output.toStdString();

  // The hand-over raises the window; every restack it makes keeps the docks above it.
  const size_t before = spy.Stackings().size();
  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(Program(), {comic});
  QString errors;
  ASSERT_TRUE(QuorvantaTest::WaitForHandOver(second, errors, StartTimeoutMs))
      << errors.toStdString();
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QuorvantaTest::WaitFor(
      [&] { return traced(ReceivedTrace) && spy.Stackings().size() > before; }, StartTimeoutMs))
      << output.toStdString();
  EXPECT_TRUE(std::all_of(spy.Stackings().begin() + before, spy.Stackings().end(), DocksAbove))
      << Describe(spy.Stackings());

  program.terminate();
  program.waitForFinished(30000);
}

} // namespace
