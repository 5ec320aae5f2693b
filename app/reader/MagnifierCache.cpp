#include "app/reader/MagnifierCache.h"

#include <array>

namespace {

struct CacheSlot {
  qint64 sourceKey = 0;
  QSize size;
  QPixmap copy;
};

std::array<CacheSlot, 2>& Slots() {
  // Never destroyed: pixmaps must not outlive the application object's teardown.
  static auto* slots = new std::array<CacheSlot, 2>();
  return *slots;
}

} // namespace

const QPixmap& MagnifierCache::Enlarged(Slot slot, const QPixmap& source, QSize size) {
  CacheSlot& cached = Slots()[slot];
  if (cached.sourceKey != source.cacheKey() || cached.size != size || cached.copy.isNull()) {
    cached.copy = QPixmap(); // release the old copy before making the new one
    cached.copy = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cached.sourceKey = source.cacheKey();
    cached.size = size;
  }
  return cached.copy;
}
