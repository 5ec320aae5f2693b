#pragma once

// Decoding and turning of full-size page images into recycled buffers.
//
// A 2000 × 3000 page takes 24 MB; mapping fresh memory for every page costs more than decoding it
// on these machines. The pool keeps the buffers of released page images (at most four and 256 MiB,
// shared by every page view of the process) and decodes the next page or turns a page into one of
// them; Release gives them back to the system.
// Buffers are asked for huge pages, so even a first buffer is mapped quickly. A released image
// returns its buffer when the last copy of it (pixmap, scene item) is gone. Results equal those of
// QImageReader::read and QImage::transformed by quarter turns; formats the pool does not handle
// fall back to those. Thread-safe.

#include <cstddef>

#include <QImage>
#include <QPixmap>

class QByteArray;

class PageImagePool {
public:
  // Decodes image bytes (format from the content, the toolkit's allocation limit in force); a
  // null pixmap when they are not a decodable image.
  static QPixmap Decode(const QByteArray& bytes);
  // The image turned by `quarterTurns` quarter turns clockwise (1, 2 or 3; others leave it).
  static QPixmap Rotate(const QPixmap& page, int quarterTurns);
  // An image of that size and format over a recycled buffer (a plain image for formats other
  // than 32 bits per pixel).
  static QImage Acquire(QSize size, QImage::Format format);
  // Frees every kept buffer (when the last page view closes); images still alive keep theirs.
  static void Release();
  // The bytes held in kept buffers.
  static std::size_t FreeBytes();
};
