/*
 * Measures window start-up by running this same executable again as a child. Measure sets a marker
 * variable and private home and XDG folders, starts /proc/self/exe, and times the first "answered"
 * line on the child's standard output. RunChildIfAsked, called early in main, sees the marker and
 * runs the window instead of the tests. The child prints space-separated lines of name,
 * milliseconds and peak MiB, which the parent parses after the child exits.
 */
#include "tests/support/gui/WindowStartProbe.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "app/common/Platform.h"
#include "app/settings/PersonalSettings.h"
#include "app/startup/StartUp.h"
#include "app/window/ComicDesktop.h"
#include "panels/libraries/LibraryViewContent.h"

namespace QuorvantaTest {

namespace {

constexpr char childVariable[] = "QUORVANTA_WINDOW_START_PROBE";

double PeakMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

void Report(const char* what, double ms) {
  std::printf("%s %.3f %.3f\n", what, ms, PeakMiB());
  // Output is flushed at once because the child ends with _exit, which leaves buffered stdio
  // output unwritten.
  std::fflush(stdout);
}

[[noreturn]] void RunChild(int argc, char** argv, bool refresh) {
  TuneMemoryAllocator();
  QApplication app(argc, argv);
  LoadStyleSheet(app);
  LoadPersonalSettings();
  ComicDesktop window;
  window.show();
  // A zero-delay timer fires only once the event loop runs, which is after the window has been
  // shown.
  QTimer::singleShot(0, &window, [&window, refresh] {
    Report("answered", 0);
    if (refresh) {
      auto* panel = window.findChild<LibraryViewContent*>();
      auto* action =
          panel ? panel->findChild<QAction*>(QStringLiteral("action_RefreshLibraries")) : nullptr;
      if (action) {
        QElapsedTimer timer;
        timer.start();
        action->trigger();
        Report("refreshed", double(timer.nsecsElapsed()) / 1e6);
      }
    }
    // _exit skips destructors, so window teardown never counts toward the figures.
    _exit(0);
  });
  app.exec();
  _exit(1);
}

} // namespace

void WindowStartProbe::RunChildIfAsked(int argc, char** argv) {
  const char* mode = std::getenv(childVariable);
  if (mode)
    RunChild(argc, argv, std::strcmp(mode, "refresh") == 0);
}

QString WindowStartProbe::PrepareFolder(const QString& base, const QString& name,
                                        const std::map<std::string, std::string>& libraries) {
  const QString folder = base + QLatin1Char('/') + name;
  QDir(folder).removeRecursively();
  QDir().mkpath(DataDirectory(folder));
  QDir().mkpath(folder + QStringLiteral("/config"));
  QDir().mkpath(folder + QStringLiteral("/home"));
  QDir().mkpath(folder + QStringLiteral("/runtime"));
  // The runtime folder is made owner-only, the permissions expected of an XDG runtime folder.
  QFile::setPermissions(folder + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QByteArray text =
      "[VComicState]\nVLibraries=" + QByteArray::number(int(libraries.size())) + "\n[VLibraries]\n";
  int index = 0;
  // std::map iterates in key order, so {"A": "/a", "B": "/b"} becomes Name0=A, Path0=/a, Name1=B,
  // Path1=/b.
  for (const auto& [library, path] : libraries) {
    text += "Name" + QByteArray::number(index) + "=" + QByteArray::fromStdString(library) + "\n";
    text += "Path" + QByteArray::number(index) + "=" + QByteArray::fromStdString(path) + "\n";
    ++index;
  }
  QFile file(DataDirectory(folder) + QStringLiteral("Quorvanta.ini"));
  if (file.open(QIODevice::WriteOnly))
    file.write(text);
  return folder;
}

QString WindowStartProbe::DataDirectory(const QString& folder) {
  return folder + QStringLiteral("/data/Tolvenex/Quorvanta/");
}

WindowStartProbe::Figures WindowStartProbe::Measure(const QString& folder, bool refresh) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(childVariable),
                     refresh ? QStringLiteral("refresh") : QStringLiteral("start"));
  environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/runtime"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=false"));
  environment.insert(QStringLiteral("QUORVANTA_SERVER_URL"), QStringLiteral("http://127.0.0.1:9"));
  QProcess child;
  child.setProcessEnvironment(environment);
  // Only standard output is captured, for the report lines; the child's errors go straight to this
  // process's error output.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Figures figures;
  QElapsedTimer timer;
  timer.start();
  child.start(QStringLiteral("/proc/self/exe"), {});
  QByteArray output;
  while (child.waitForReadyRead(120000)) {
    output += child.readAll();
    // The parent stops reading at the first "answered", so the time includes process start and the
    // pipe. The child's own time field for this line is always 0.
    if (figures.answerMs == 0 && output.contains("answered")) {
      figures.answerMs = double(timer.nsecsElapsed()) / 1e6;
      break;
    }
  }
  child.waitForFinished(300000);
  output += child.readAll();
  for (const QByteArray& line : output.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    // Only lines of exactly three fields are reports; other output is skipped.
    if (fields.size() != 3)
      continue;
    if (fields[0] == "answered") {
      figures.answerPeakMiB = fields[2].toDouble();
    } else if (fields[0] == "refreshed") {
      figures.refreshMs = fields[1].toDouble();
      figures.refreshPeakMiB = fields[2].toDouble();
    }
  }
  // A child that fails has any figures it printed discarded, so callers see zeros.
  if (child.exitCode() != 0)
    figures = Figures{};
  return figures;
}

} // namespace QuorvantaTest
