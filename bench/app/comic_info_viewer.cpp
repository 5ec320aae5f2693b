// Benchmark "comic info viewer": the information window of a comic opened and painted once, for
// ComicInfo documents made to cost time (fields of 100,000 characters, megabytes of summary
// markup, 200,000 nested elements, bytes that are no text), each beside the floor of the window
// of a comic with an ordinary document, in the same run. Goal: under 1 s each.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "app/common/ProcessObjects.h"
#include "panels/info/ComicInfoViewer.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/RecordingComicHost.h"

namespace {

std::string Tagged(const std::string& name, const std::string& text) {
  return "<" + name + ">" + text + "</" + name + ">";
}

std::string Document(const std::string& children) {
  return "<?xml version=\"1.0\"?><ComicInfo>" + children + "</ComicInfo>";
}

std::vector<std::pair<const char*, std::string>> Documents() {
  const std::string field(100000, 'x');
  std::string fields;
  for (const char* name : {"Title", "Series", "Summary", "Writer", "Publisher", "Characters"})
    fields += Tagged(name, field);
  std::string noText;
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '<' && byte != '&')
      noText += static_cast<char>(byte);
  const std::string markup = QString("&lt;b&gt;x&lt;/b&gt; ").repeated(200000).toStdString();
  const std::string nested = QString("<a>").repeated(200000).toStdString() +
                             QString("</a>").repeated(200000).toStdString();
  return {
      {"ordinary document (floor)", Document(Tagged("Series", "Saga") + Tagged("Number", "1"))},
      {"fields of 100,000 characters", Document(fields)},
      {"megabytes of summary markup", Document(Tagged("Summary", markup))},
      {"200,000 nested elements", Document(Tagged("Notes", nested))},
      {"bytes that are no text", noText},
  };
}

// The time from asking for the window of `path` until it is shown and painted, in ms.
double Open(const QString& path) {
  QElapsedTimer timer;
  timer.start();
  ShowComicInformation(path);
  QCoreApplication::processEvents();
  ComicInfoViewerWindows.value(path)->repaint();
  return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
  QuorvantaTest::PrepareBenchmarkEnvironment();
  QApplication app(argc, argv);
  QuorvantaTest::RecordingComicHost host; // parents the windows
  QTemporaryDir folder;
  const std::string page = QuorvantaTest::MakeImageBytes(8, 12, "PNG").toStdString();
  double floor = 0;
  bool met = true;
  int index = 0;
  for (const auto& [what, document] : Documents()) {
    const std::string path = folder.filePath(QString::number(index++) + ".cbz").toStdString();
    QuorvantaTest::BuildZip(path, {{"page01.png", page}, {"ComicInfo.xml", document}});
    const double opened = Open(QString::fromStdString(path));
    if (floor == 0)
      floor = opened;
    met = met && opened < 1000;
    std::printf("%-32s %9.1f ms, floor %7.1f ms, ratio %6.1f\n", what, opened, floor,
                opened / floor);
  }
  std::printf("goal under 1 s for each: %s\n", met ? "met" : "MISSED");
  return 0;
}
