// Benchmark "reader": the page view on a generated comic of 2000 x 3000 JPEG pages (quality 90).
//
// Each step is printed beside its floor measured in the same run: decoding with QImageReader the
// pages the step must decode, plus one smooth scale of a page to the view. Steps: opening to the
// first page shown, a one-page forward move, a two-page forward move and the rotation of a page.
// Also a held forward key on a 200-page comic: 90 presses posted 33 ms apart, with the pages the
// view is behind at the last press and the time until the last press's page is on screen.
// Also the time from a process start to the first page painted in a comic tab, and the peak
// resident memory of a process with a 200-page comic open and its thumbnail strip filled.
//
//   bench_reader [--pages N] [--repeat N]

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/reader/BrowserContent.h"
#include "app/reader/ComicView.h"
#include "app/reader/ComicViewWidget.h"
#include "app/reader/KeyCommands.h"
#include "app/settings/Configuration.h"
#include "app/settings/PageRotation.h"
#include "app/startup/StartUp.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

constexpr int PageWidth = 2000;
constexpr int PageHeight = 3000;
const QSize ViewSize(1200, 900);

// A page with detail everywhere, so that its JPEG is of a realistic size; `seed` varies it.
QByteArray MakePage(int seed) {
  QImage image(PageWidth, PageHeight, QImage::Format_RGB32);
  for (int y = 0; y < PageHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < PageWidth; ++x) {
      const unsigned noise = (x * 2654435761u) ^ (y * 40503u) ^ (seed * 97u);
      line[x] = qRgb((x / 7 + seed * 13 + (noise & 15)) & 255, (y / 5 + (noise >> 4 & 31)) & 255,
                     ((x + y) / 9 + (noise >> 9 & 63)) & 255);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes;
}

// A comic of `count` pages made of `distinct` different page images.
std::vector<QByteArray> BuildComic(const std::string& path, int count, int distinct) {
  std::vector<QByteArray> images;
  for (int i = 0; i < distinct; ++i)
    images.push_back(MakePage(i));
  std::vector<QuorvantaTest::ZipEntry> entries;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "page%03d.jpg", i);
    const QByteArray& page = images[i % distinct];
    entries.push_back({name, std::string(page.constData(), page.size())});
  }
  QuorvantaTest::BuildZip(path, entries);
  return images;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double TimeMs(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return timer.nsecsElapsed() / 1e6;
}

// Lets deferred work (the page ahead) run, outside the timed region.
void Settle() {
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
}

QImage Decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  return reader.read();
}

// A move's page drawn (moves to pages not decoded ahead draw from the event loop) and painted.
void DrawNow(ComicView& view) {
  QCoreApplication::sendPostedEvents(&view);
  view.viewport()->repaint();
}

// An event filter made of a function.
class EventHook : public QObject {
public:
  using Hook = std::function<bool(QEvent*)>;
  explicit EventHook(Hook hook) : hook(std::move(hook)) {}
  bool eventFilter(QObject*, QEvent* event) override { return hook(event); }

private:
  Hook hook;
};

struct HeldKey {
  int behind = -1;       // pages, when the last press is posted
  double lastShown = -1; // ms from the last press until its page is painted
};

// Holds the forward key: `presses` key presses posted from another thread `intervalMs` apart,
// as autorepeat delivers them while the GUI thread is busy; each becomes a move of the tab as
// the main window's key command makes it.
HeldKey HoldForwardKey(const std::string& path, int presses, int intervalMs) {
  using Clock = std::chrono::steady_clock;
  ComicViewWidget tab(path.c_str());
  tab.resize(ViewSize);
  tab.show();
  auto* view = tab.findChild<ComicView*>("graphicsView");
  tab.GoToPage(0); // not the page the last run left in the page memory
  view->viewport()->repaint();
  Settle();
  const int first = view->CurrentPage();
  EventHook keys([&](QEvent* event) {
    if (event->type() != QEvent::KeyPress)
      return false;
    tab.RunCommand(KeyAction::PageForward);
    return true;
  });
  view->installEventFilter(&keys);
  const Clock::time_point start = Clock::now();
  auto sinceStart = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  std::vector<std::pair<double, int>> shown; // paint time, page on screen
  EventHook paints([&](QEvent* event) {
    if (event->type() == QEvent::Paint)
      shown.emplace_back(sinceStart(), view->DrawnPage());
    return false;
  });
  view->viewport()->installEventFilter(&paints);

  std::vector<double> posted(presses);
  std::thread poster([&] {
    for (int press = 0; press < presses; ++press) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(press * intervalMs));
      posted[press] = sinceStart();
      QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_BracketRight,
                                                      Qt::NoModifier, QString(), press > 0));
    }
  });
  const int last = first + presses;
  const double deadline = presses * intervalMs + 10000.0;
  while (sinceStart() < deadline && (shown.empty() || shown.back().second != last))
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  poster.join();
  Settle();

  HeldKey result;
  int onScreen = first;
  for (const auto& [time, page] : shown) {
    if (time <= posted.back())
      onScreen = page;
    else if (page == last && result.lastShown < 0)
      result.lastShown = time - posted.back();
  }
  result.behind = last - onScreen;
  return result;
}

void Print(const char* step, double measured, double floor) {
  std::printf("%-34s %9.1f ms   floor %9.1f ms   ratio %5.2f\n", step, measured, floor,
              measured / floor);
}

long PeakResidentKiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Child process: the first comic tab of a fresh process, reported once painted.
int FirstPageChild(const char* path) {
  ComicViewWidget tab(path);
  tab.resize(ViewSize);
  tab.show();
  tab.findChild<ComicView*>("graphicsView")->viewport()->repaint();
  std::printf("shown\n");
  std::fflush(stdout);
  return 0;
}

// Child process: a comic tab with its thumbnail strip filled; prints the peak resident memory.
int MemoryChild(const char* path) {
  ComicViewWidget tab(path);
  tab.resize(ViewSize);
  tab.show();
  tab.findChild<QToolButton*>("toolButtonBrowser")->setChecked(true);
  auto* strip = tab.findChild<BrowserContent*>("widgetBrowser");
  QElapsedTimer timer;
  timer.start();
  while (strip->PendingReads() > 0 && timer.elapsed() < 600000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  for (int i = 0; i < 20; ++i)
    tab.RunCommand(KeyAction::PageForward);
  Settle();
  std::printf("%ld %d %lld\n", PeakResidentKiB(), static_cast<int>(strip->Labels().size()),
              timer.elapsed());
  return 0;
}

// Starts this program again with `arguments` (posix_spawn, so the size of this process does not
// slow the start), returns the milliseconds until its first output line and collects its output.
double RunChild(const std::vector<std::string>& arguments, QByteArray& output) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  QElapsedTimer timer;
  timer.start();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  double firstLine = -1;
  output.clear();
  char buffer[4096];
  ssize_t count = 0;
  while (spawned == 0 && (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, count);
    if (firstLine < 0 && output.contains('\n'))
      firstLine = timer.nsecsElapsed() / 1e6;
  }
  close(pipeEnds[0]);
  if (spawned == 0)
    waitpid(child, nullptr, 0);
  return firstLine;
}

} // namespace

int main(int argc, char** argv) {
  QuorvantaTest::PrepareBenchmarkEnvironment();
  QApplication app(argc, argv);
  SetImageDecodeLimit(); // as the program does
  if (argc == 3 && std::strcmp(argv[1], "--first-page") == 0)
    return FirstPageChild(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--memory") == 0)
    return MemoryChild(argv[2]);

  int pages = 50;
  int repeat = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--pages") == 0)
      pages = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--repeat") == 0)
      repeat = std::atoi(argv[i + 1]);
  }

  QTemporaryDir dir;
  const std::string comicPath = dir.filePath("reader.cbz").toStdString();
  std::printf("generating %d pages of %d x %d JPEG (quality 90)...\n", pages, PageWidth,
              PageHeight);
  std::fflush(stdout);
  const std::vector<QByteArray> images = BuildComic(comicPath, pages, std::min(pages, 8));

  Configuration& configuration = Configuration::Instance();
  configuration.SetDefaultState(static_cast<int>(Quorvanta::FitMode::FitAll));
  configuration.SetDefaultView(0);

  const QImage decoded = Decode(images[0]);
  int floorIndex = 0;
  // The floor of a step that decodes `pages` pages: their decoding and one scale to the view,
  // measured right before each sample of the step so that both see the same machine load.
  auto floorOf = [&](int pages) {
    return TimeMs([&] {
      for (int i = 0; i < pages; ++i)
        Decode(images[floorIndex++ % images.size()]);
      const QImage scaled = decoded.scaled(ViewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      Q_UNUSED(scaled);
    });
  };
  std::vector<double> floorOpen, floorForward, floorTwo, floorRotation;

  // Opening: SetComic, Redraw with the fit, and the first paint.
  std::vector<double> open;
  for (int i = 0; i < repeat; ++i) {
    ComicView view;
    view.resize(ViewSize);
    view.show();
    Settle();
    floorOpen.push_back(floorOf(1));
    open.push_back(TimeMs([&] {
      view.SetComic(comicPath.c_str(), 0);
      view.viewport()->repaint();
    }));
    Settle();
  }

  // One-page forward: to the screen, and until the page ahead is decoded as well.
  std::vector<double> forwardShown, forwardWhole, firstForward;
  {
    ComicView view;
    view.resize(ViewSize);
    view.show();
    for (int i = 0; i < repeat; ++i) {
      view.SetComic(comicPath.c_str(), 0);
      view.viewport()->repaint();
      Settle();
      firstForward.push_back(TimeMs([&] {
        view.NextPage();
        DrawNow(view);
      }));
      Settle();
    }
    view.SetComic(comicPath.c_str(), 0);
    view.viewport()->repaint();
    Settle();
    for (int i = 0; i < repeat && view.CurrentPage() + 2 < pages; ++i) {
      floorForward.push_back(floorOf(1));
      QElapsedTimer timer;
      timer.start();
      view.NextPage();
      DrawNow(view);
      forwardShown.push_back(timer.nsecsElapsed() / 1e6);
      Settle();
      forwardWhole.push_back(timer.nsecsElapsed() / 1e6);
    }
  }

  // Two-page forward by two pages.
  std::vector<double> twoForward;
  {
    configuration.SetDefaultView(1);
    ComicView view;
    view.resize(ViewSize);
    view.show();
    view.SetComic(comicPath.c_str(), 0);
    view.viewport()->repaint();
    Settle();
    for (int i = 0; i < repeat && view.CurrentPage() + 4 < pages; ++i) {
      floorTwo.push_back(floorOf(2));
      twoForward.push_back(TimeMs([&] {
        view.NextPage();
        DrawNow(view);
      }));
      Settle();
    }
    configuration.SetDefaultView(0);
  }

  // Rotation of a page from the tab's button: decode, turn, paint.
  std::vector<double> rotation;
  {
    ComicViewWidget tab(comicPath.c_str());
    tab.resize(ViewSize);
    tab.show();
    auto* view = tab.findChild<ComicView*>("graphicsView");
    view->viewport()->repaint();
    Settle();
    for (int i = 0; i < repeat; ++i) {
      floorRotation.push_back(floorOf(1));
      rotation.push_back(TimeMs([&] {
        tab.RotateRight();
        view->viewport()->repaint();
      }));
      Settle();
    }
    SetPageRotation("reader.cbz", 0, 0);
  }

  std::printf("\nview %d x %d, fit to width and height, median of %d\n", ViewSize.width(),
              ViewSize.height(), repeat);
  Print("open to first page shown", Median(open), Median(floorOpen));
  Print("one-page forward, whole step", Median(forwardWhole), Median(floorForward));
  std::printf("%-34s %9.1f ms   (first move after opening %.1f ms)\n",
              "one-page forward, to the screen", Median(forwardShown), Median(firstForward));
  Print("two-page forward", Median(twoForward), Median(floorTwo));
  Print("rotation of a page", Median(rotation), Median(floorRotation));

  QByteArray output;
  std::vector<double> starts;
  for (int i = 0; i < 3; ++i)
    starts.push_back(RunChild({"--first-page", comicPath}, output));
  std::printf("%-34s %9.1f ms   (process start to first page painted in a tab)\n",
              "first page from process start", Median(starts));

  const std::string bigPath = dir.filePath("reader200.cbz").toStdString();
  BuildComic(bigPath, 200, 8);
  std::vector<double> heldShown, heldBehind, heldFloor;
  for (int i = 0; i < 3; ++i) {
    heldFloor.push_back(floorOf(1));
    const HeldKey held = HoldForwardKey(bigPath, 90, 33);
    heldShown.push_back(held.lastShown);
    heldBehind.push_back(held.behind);
  }
  std::printf("\nheld forward key, 90 presses 33 ms apart, median of 3 (worst in brackets)\n");
  Print("held key: last page shown after", Median(heldShown), Median(heldFloor));
  std::printf("%-34s %9.0f pages (%.0f; goal at most 2)   (%.1f ms worst)\n",
              "held key: behind at last press", Median(heldBehind),
              *std::max_element(heldBehind.begin(), heldBehind.end()),
              *std::max_element(heldShown.begin(), heldShown.end()));
  RunChild({"--memory", bigPath}, output);
  const QList<QByteArray> fields = output.trimmed().split(' ');
  if (fields.size() == 3)
    std::printf("%-34s %9.1f MiB  (%s thumbnails, filled in %s ms)\n",
                "peak resident, 200 pages + strip", fields[0].toLong() / 1024.0,
                fields[1].constData(), fields[2].constData());
  else
    std::printf("peak resident memory: child failed (%s)\n", output.constData());
  return 0;
}
