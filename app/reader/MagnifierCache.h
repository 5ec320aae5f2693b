#pragma once

// The enlarged page copies of the magnifier: two slots shared by every page view of the process,
// one for the left (first) page and one for the right (second) page. A slot keeps the copy of the
// last page image it was asked for, told apart by the image's cache key and the enlarged size,
// and is replaced only when the magnifier needs a copy of another image; it lives until the
// process ends. Making a copy scales the whole page (costly, once per page image); asking again
// for the same image costs nothing. GUI thread only.

#include <QPixmap>
#include <QSize>

class MagnifierCache {
public:
  enum Slot { Left = 0, Right = 1 };

  // `source` scaled to `size` (aspect ratio ignored, smooth), from the slot when it was made from
  // this very image at this size; otherwise made now and kept in the slot.
  static const QPixmap& Enlarged(Slot slot, const QPixmap& source, QSize size);
};
