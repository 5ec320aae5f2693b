// Thumbnail of one page: ComicImageReader making a 150 x 150 thumbnail of a 2000 x 3000 JPEG
// page (quality 90) on its worker thread, beside the floor of QImageReader decoding the same bytes
// with setScaledSize on the calling thread. The reader's figure covers its whole life: the file
// read, the thread, the decode and its self-deletion. The cost of starting and joining an empty
// thread is printed beside them: on a loaded machine it is most of the difference.

#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>

#include "app/ComicImageReader.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

QByteArray pageBytes;
std::string pagePath;

void ReaderThumbnail(benchmark::State& state) {
  for (auto _ : state) {
    auto* reader = new ComicImageReader(pagePath.c_str(), nullptr, 150, 150);
    QPointer<ComicImageReader> alive(reader);
    QSize size;
    QObject::connect(reader, &ComicImageReader::ReadComplete,
                     [&](ComicImageReader*, bool, QImage* image) {
                       size = image ? image->size() : QSize();
                       delete image;
                     });
    reader->start(QThread::InheritPriority);
    while (alive)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (size != QSize(100, 150))
      state.SkipWithError("unexpected thumbnail size");
  }
}

void QImageReaderScaled(benchmark::State& state) {
  for (auto _ : state) {
    QByteArray data = pageBytes;
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    const double factor = std::min(150.0 / full.width(), 150.0 / full.height());
    reader.setScaledSize(QSize(int(factor * full.width()), int(factor * full.height())));
    const QImage image = reader.read();
    if (image.size() != QSize(100, 150))
      state.SkipWithError("unexpected thumbnail size");
    benchmark::DoNotOptimize(image.constBits());
  }
}

// What one worker thread costs by itself on this machine: start and join of an empty thread.
void ThreadStartJoin(benchmark::State& state) {
  for (auto _ : state) {
    QThread* thread = QThread::create([] {});
    thread->start(QThread::InheritPriority);
    thread->wait();
    delete thread;
  }
}

// Medians of several repetitions, so that a burst of load on the machine weighs little.
BENCHMARK(ReaderThumbnail)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(QImageReaderScaled)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(ThreadStartJoin)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// Keeps the median time per iteration of each benchmark for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  pagePath = QDir(folder.path()).filePath("page.jpg").toStdString();
  pageBytes = QuorvantaTest::MakeImageBytes(2000, 3000, "JPG", 90);
  QFile file(QString::fromStdString(pagePath));
  if (!file.open(QIODevice::WriteOnly) || file.write(pageBytes) != pageBytes.size())
    return 1;
  file.close();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double measured = reporter.times["ReaderThumbnail"];
  const double floor = reporter.times["QImageReaderScaled"];
  const double thread = reporter.times["ThreadStartJoin"];
  if (measured > 0 && floor > 0)
    std::printf("thumbnail 2000x3000 JPEG q90 -> 150x150: ComicImageReader %.3f ms, "
                "QImageReader floor %.3f ms, ratio %.3f (medians; an empty thread's start and "
                "join alone: %.3f ms)\n",
                measured, floor, measured / floor, thread);
  benchmark::Shutdown();
  return 0;
}
