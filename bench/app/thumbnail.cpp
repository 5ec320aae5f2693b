// Thumbnail of one page: ComicImageReader making a 150 x 150 thumbnail of a 2000 x 3000 JPEG
// page (quality 90) on its worker thread, beside the floor of QImageReader decoding the same bytes
// with setScaledSize on the calling thread. The reader's figure covers its whole life: the file
// read, the thread, the decode and its self-deletion. Each iteration runs the reader, the floor
// and a bare thread start and join one after the other, so that a change of load on the machine
// weighs on both figures alike; the medians are compared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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

#include "app/startup/StartUp.h"
#include "app/widgets/ComicImageReader.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

const QSize Thumbnail(100, 150);
QByteArray pageBytes;
std::string pagePath;

// The reader's whole life: made, started, its result taken, deleted.
bool ReaderThumbnail() {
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
  return size == Thumbnail;
}

bool QImageReaderScaled() {
  QByteArray data = pageBytes;
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  const QSize full = reader.size();
  const double factor = std::min(150.0 / full.width(), 150.0 / full.height());
  reader.setScaledSize(QSize(int(factor * full.width()), int(factor * full.height())));
  const QImage image = reader.read();
  benchmark::DoNotOptimize(image.constBits());
  return image.size() == Thumbnail;
}

// What one worker thread costs by itself on this machine.
bool BareThread() {
  QThread* thread = QThread::create([] {});
  thread->start(QThread::InheritPriority);
  thread->wait();
  delete thread;
  return true;
}

template <typename Operation> double Milliseconds(Operation operation, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = operation() && ok;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void ThumbnailBesideFloor(benchmark::State& state) {
  std::vector<double> reader, floor, thread;
  bool ok = true;
  for (auto _ : state) {
    reader.push_back(Milliseconds(ReaderThumbnail, ok));
    floor.push_back(Milliseconds(QImageReaderScaled, ok));
    thread.push_back(Milliseconds(BareThread, ok));
  }
  if (!ok) {
    state.SkipWithError("unexpected thumbnail size");
    return;
  }
  const double readerMedian = Median(reader);
  const double floorMedian = Median(floor);
  state.counters["reader_ms"] = readerMedian;
  state.counters["floor_ms"] = floorMedian;
  state.counters["thread_ms"] = Median(thread);
  state.counters["ratio"] = readerMedian / floorMedian;
  std::printf("thumbnail 2000x3000 JPEG q90 -> 150x150 (medians of %zu pairs): ComicImageReader "
              "%.3f ms, QImageReader floor %.3f ms, ratio %.3f; a bare thread's start and join "
              "%.3f ms\n",
              reader.size(), readerMedian, floorMedian, readerMedian / floorMedian, Median(thread));
}

BENCHMARK(ThumbnailBesideFloor)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetImageDecodeLimit(); // as the program does
  QTemporaryDir folder;
  pagePath = QDir(folder.path()).filePath("page.jpg").toStdString();
  pageBytes = QuorvantaTest::MakeImageBytes(2000, 3000, "JPG", 90);
  QFile file(QString::fromStdString(pagePath));
  if (!file.open(QIODevice::WriteOnly) || file.write(pageBytes) != pageBytes.size())
    return 1;
  file.close();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
