#include "app/reader/PageImagePool.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
// Buffers smaller than this come from the ordinary allocator.
constexpr std::size_t MinPooledBytes = std::size_t(1) << 20;
constexpr std::size_t MaxFreeBuffers = 4;
// At most this many bytes are kept in released buffers: two 4000 × 8000 pages.
constexpr std::size_t MaxFreeBytes = std::size_t(256) << 20;

struct Buffer {
  uchar* data;
  std::size_t capacity;
};

class BufferStore {
public:
  Buffer Take(std::size_t bytes) {
    {
      std::lock_guard lock(mutex);
      std::size_t best = free.size();
      for (std::size_t i = 0; i < free.size(); ++i)
        if (free[i].capacity >= bytes &&
            (best == free.size() || free[i].capacity < free[best].capacity))
          best = i;
      if (best != free.size()) {
        const Buffer found = free[best];
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(best));
        freeBytes -= found.capacity;
        return found;
      }
    }
    const std::size_t capacity = (bytes + HugePage - 1) / HugePage * HugePage;
    auto* data = static_cast<uchar*>(std::aligned_alloc(HugePage, capacity));
    if (data)
      madvise(data, capacity, MADV_HUGEPAGE);
    return Buffer{data, data ? capacity : 0};
  }

  // Keeps the buffer unless it alone is over the byte bound; the smallest kept buffers make room
  // for it (large pages are the ones worth keeping).
  void Give(Buffer buffer) {
    std::lock_guard lock(mutex);
    if (buffer.capacity > MaxFreeBytes) {
      std::free(buffer.data);
      return;
    }
    while (!free.empty() &&
           (free.size() >= MaxFreeBuffers || freeBytes + buffer.capacity > MaxFreeBytes)) {
      const auto smallest =
          std::min_element(free.begin(), free.end(), [](const Buffer& a, const Buffer& b) {
            return a.capacity < b.capacity;
          });
      freeBytes -= smallest->capacity;
      std::free(smallest->data);
      free.erase(smallest);
    }
    free.push_back(buffer);
    freeBytes += buffer.capacity;
  }

  void Release() {
    std::lock_guard lock(mutex);
    for (const Buffer& buffer : free)
      std::free(buffer.data);
    free.clear();
    freeBytes = 0;
  }

  std::size_t FreeBytes() {
    std::lock_guard lock(mutex);
    return freeBytes;
  }

private:
  std::mutex mutex;
  std::vector<Buffer> free;
  std::size_t freeBytes = 0;
};

BufferStore& Store() {
  // Never destroyed: images still alive at exit give their buffers back to it.
  static auto* store = new BufferStore();
  return *store;
}

void ReturnBuffer(void* info) {
  auto* buffer = static_cast<Buffer*>(info);
  Store().Give(*buffer);
  delete buffer;
}

bool IsPooledFormat(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

// Turns the 32-bit pixels of source rows [rowBegin, rowEnd) by a quarter turn clockwise (1), a
// half turn (2) or three quarters (3), in tiles so that reads and writes both stay in cache.
template <int QuarterTurns>
void TurnRows(const QImage& source, QImage& target, int rowBegin, int rowEnd) {
  constexpr int Tile = 64;
  const int w = source.width();
  const int h = source.height();
  const auto* src = reinterpret_cast<const quint32*>(source.constBits());
  auto* dst = reinterpret_cast<quint32*>(target.bits());
  const qsizetype srcStride = source.bytesPerLine() / 4;
  const qsizetype dstStride = target.bytesPerLine() / 4;
  for (int ty = rowBegin; ty < rowEnd; ty += Tile) {
    const int yEnd = std::min(rowEnd, ty + Tile);
    for (int tx = 0; tx < w; tx += Tile) {
      const int xEnd = std::min(w, tx + Tile);
      for (int y = ty; y < yEnd; ++y) {
        const quint32* row = src + y * srcStride;
        if constexpr (QuarterTurns == 1) {
          quint32* out = dst + tx * dstStride + (h - 1 - y);
          for (int x = tx; x < xEnd; ++x, out += dstStride)
            *out = row[x];
        } else if constexpr (QuarterTurns == 2) {
          quint32* out = dst + (h - 1 - y) * dstStride + (w - 1 - tx);
          for (int x = tx; x < xEnd; ++x, --out)
            *out = row[x];
        } else {
          quint32* out = dst + (w - 1 - tx) * dstStride + y;
          for (int x = tx; x < xEnd; ++x, out -= dstStride)
            *out = row[x];
        }
      }
    }
  }
}

// Turns the whole image, in bands of rows on a few threads for large pages (the scattered writes
// of a quarter turn are bound by memory latency, not bandwidth).
void TurnPixels(const QImage& source, QImage& target, int quarterTurns) {
  const auto turn = quarterTurns == 1   ? &TurnRows<1>
                    : quarterTurns == 2 ? &TurnRows<2>
                                        : &TurnRows<3>;
  const int h = source.height();
  const qint64 pixels = qint64(source.width()) * h;
  const int threads = pixels < (qint64(1) << 20)
                          ? 1
                          : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
  const int band = (h + threads - 1) / threads;
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i)
    helpers.emplace_back(turn, std::cref(source), std::ref(target), std::min(h, i * band),
                         std::min(h, (i + 1) * band));
  turn(source, target, 0, std::min(h, band));
  for (std::thread& helper : helpers)
    helper.join();
}

} // namespace

void PageImagePool::Release() {
  Store().Release();
  malloc_trim(0);
}

std::size_t PageImagePool::FreeBytes() {
  return Store().FreeBytes();
}

QImage PageImagePool::Acquire(QSize size, QImage::Format format) {
  if (!IsPooledFormat(format) || size.isEmpty())
    return QImage(size, format);
  const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
  const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
  if (bytes < MinPooledBytes || size.width() > (1 << 20))
    return QImage(size, format);
  const Buffer buffer = Store().Take(bytes);
  if (!buffer.data)
    return QImage();
  return QImage(buffer.data, size.width(), size.height(), bytesPerLine, format, ReturnBuffer,
                new Buffer(buffer));
}

QPixmap PageImagePool::Decode(const QByteArray& bytes) {
  QBuffer device;
  device.setData(bytes);
  QImageReader reader(&device);
  reader.setAutoDetectImageFormat(true);
  QImage image;
  const QSize size = reader.size();
  const QImage::Format format = reader.imageFormat();
  // Only a size the decoder may allocate is taken from the pool; a larger one is refused by the
  // reader's own allocation check below.
  const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
  if (size.isValid() && IsPooledFormat(format) &&
      (limit == 0 || qint64(size.width()) * size.height() * 4 <= limit))
    image = Acquire(size, format);
  if (!reader.read(&image))
    return QPixmap();
  return QPixmap::fromImage(std::move(image));
}

QPixmap PageImagePool::Rotate(const QPixmap& page, int quarterTurns) {
  if (page.isNull() || quarterTurns < 1 || quarterTurns > 3)
    return page;
  const QImage source = page.toImage();
  if (!IsPooledFormat(source.format()))
    return QPixmap::fromImage(
        source.transformed(QTransform().rotate(90.0 * quarterTurns), Qt::SmoothTransformation));
  const QSize turned = quarterTurns == 2 ? source.size() : source.size().transposed();
  QImage target = Acquire(turned, source.format());
  if (target.isNull())
    return QPixmap();
  TurnPixels(source, target, quarterTurns);
  return QPixmap::fromImage(std::move(target));
}
