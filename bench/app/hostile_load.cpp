// Benchmark "hostile load": comics built to cost memory and time, each in a fresh process.
//
//   - Memory: a comic of eight 4000 x 8000 pages in a tab in two-page view, the magnifier over the
//     left and the right page, then moved through to the last pair; the peak resident memory
//     beside the floor of the two decoded pages on screen plus an idle process (goal: under
//     600 MB), and the resident memory after the tab closed beside the idle process (goal: within
//     50 MB).
//   - Strip: a comic of 10,000 small pages; the time from checking the strip's button to its
//     labels being made, beside the floor of listing the comic once, and the peak resident memory
//     of the process (goals: under 1 s and 300 MB).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/reader/BrowserContent.h"
#include "app/reader/ComicView.h"
#include "app/reader/ComicViewWidget.h"
#include "app/reader/KeyCommands.h"
#include "app/settings/Configuration.h"
#include "app/startup/StartUp.h"
#include "core/ComicFile.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

long StatusKiB(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
  return -1;
}

void Settle() {
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
}

// A 4000 x 8000 page with some drawing on it; PNG keeps it small on disk.
std::string HugePage() {
  QImage page(4000, 8000, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  for (int y = 0; y < 8000; y += 400)
    painter.fillRect(100, y, 3800, 200, QColor(y % 255, 90, 160));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  page.save(&buffer, "PNG");
  return bytes.toStdString();
}

int IdleChild() {
  QWidget window;
  window.resize(1200, 900);
  window.show();
  Settle();
  std::printf("%ld\n", StatusKiB("VmRSS:"));
  return 0;
}

int MemoryChild(const char* path) {
  Configuration::Instance().SetDefaultView(1);
  auto* tab = new ComicViewWidget(path);
  tab->resize(1200, 900);
  tab->show();
  Settle();
  auto* view = tab->findChild<ComicView*>("graphicsView");
  view->SetMagnify(true);
  for (int pair = 0; pair < 4; ++pair) {
    for (const int x : {2000, 6000})
      view->UpdateMagnifier(view->mapFromScene(x, 4000));
    Settle();
    tab->RunCommand(KeyAction::PageForward);
  }
  const long peak = StatusKiB("VmHWM:");
  delete tab;
  Settle();
  std::printf("%ld %ld\n", peak, StatusKiB("VmRSS:"));
  return 0;
}

int StripChild(const char* path) {
  ComicViewWidget tab(path);
  tab.resize(1200, 900);
  tab.show();
  Settle();
  auto* strip = tab.findChild<BrowserContent*>("widgetBrowser");
  QElapsedTimer timer;
  timer.start();
  tab.findChild<QToolButton*>("toolButtonBrowser")->setChecked(true);
  strip->repaint();
  const double shown = double(timer.nsecsElapsed()) / 1e6;
  QElapsedTimer floor;
  floor.start();
  const auto comic = Quorvanta::ComicFile::Create(path);
  comic->Load();
  const double listing = double(floor.nsecsElapsed()) / 1e6;
  Settle();
  std::printf("%.1f %.1f %zu %ld\n", shown, listing, strip->Labels().size(), StatusKiB("VmHWM:"));
  return 0;
}

QByteArray RunChild(const QStringList& arguments) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), arguments);
  child.waitForFinished(600000);
  return child.readAllStandardOutput().trimmed();
}

void ReportMemory(const std::string& path) {
  const double idle = RunChild({"--idle"}).toDouble() / 1024;
  const QList<QByteArray> figures = RunChild({"--memory", QString::fromStdString(path)}).split(' ');
  if (figures.size() != 2) {
    std::printf("memory: child failed\n");
    return;
  }
  const double peak = figures[0].toDouble() / 1024;
  const double after = figures[1].toDouble() / 1024;
  const double floor = idle + 2 * 4000.0 * 8000 * 4 / (1 << 20);
  std::printf("memory, 8 pages of 4000x8000, two-page view, magnifier on both pages, moved to the "
              "end: peak %.0f MiB, floor (idle process + two decoded pages) %.0f MiB, ratio %.2f; "
              "goal under 600 MB (%.0f MiB): %s\n",
              peak, floor, peak / floor, 600e6 / (1 << 20),
              peak * (1 << 20) < 600e6 ? "met" : "MISSED");
  std::printf("memory after the tab closed: %.0f MiB, idle process %.0f MiB, difference %.0f MiB; "
              "goal within 50 MB: %s\n",
              after, idle, after - idle, (after - idle) * (1 << 20) < 50e6 ? "met" : "MISSED");
}

void ReportStrip(const std::string& path) {
  const QList<QByteArray> figures = RunChild({"--strip", QString::fromStdString(path)}).split(' ');
  if (figures.size() != 4) {
    std::printf("strip: child failed\n");
    return;
  }
  const double shown = figures[0].toDouble();
  const double listing = figures[1].toDouble();
  const double peak = figures[3].toDouble() / 1024;
  std::printf("strip, 10000 pages: shown in %.1f ms with %s labels, floor (listing the comic once) "
              "%.1f ms, ratio %.2f; peak %.0f MiB; goals under 1 s and 300 MB: %s\n",
              shown, figures[2].constData(), listing, shown / listing, peak,
              shown < 1000 && peak * (1 << 20) < 300e6 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
  QuorvantaTest::PrepareBenchmarkEnvironment();
  QApplication app(argc, argv);
  SetImageDecodeLimit(); // as the program does
  if (argc == 2 && std::strcmp(argv[1], "--idle") == 0)
    return IdleChild();
  if (argc == 3 && std::strcmp(argv[1], "--memory") == 0)
    return MemoryChild(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--strip") == 0)
    return StripChild(argv[2]);

  QTemporaryDir folder;
  const std::string base = folder.path().toStdString();
  const std::string page = HugePage();
  std::vector<QuorvantaTest::ZipEntry> huge;
  for (int i = 0; i < 8; ++i)
    huge.push_back({"page" + std::to_string(i) + ".png", page});
  QuorvantaTest::BuildZip(base + "/huge.cbz", huge);
  std::printf("comic of eight 4000x8000 pages: %lld KB\n",
              QFile(QString::fromStdString(base + "/huge.cbz")).size() / 1000);
  ReportMemory(base + "/huge.cbz");

  const std::string small = QuorvantaTest::MakeImageBytes(60, 90, "JPG").toStdString();
  std::vector<QuorvantaTest::ZipEntry> many;
  for (int i = 0; i < 10000; ++i)
    many.push_back({"page" + std::to_string(100000 + i) + ".jpg", small});
  QuorvantaTest::BuildZip(base + "/many.cbz", many);
  ReportStrip(base + "/many.cbz");
  return 0;
}
