#include "app/widgets/ComicImageReader.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QMetaMethod>
#include <QPointer>

#include "core/ComicFile.h"
#include "core/ImageUtilities.h"
#include "core/VByteArray.h"

ComicImageReader::ComicImageReader(const char* comicPath, const char* entryName, int maxWidth,
                                   int maxHeight)
    : comicPath(comicPath), entryName(entryName != nullptr ? entryName : ""), maxWidth(maxWidth),
      maxHeight(maxHeight) {
  // Delivered to this object's thread (the GUI thread), which also posts the deletion: no pass
  // of the event loop lies between the result and the reader's end.
  connect(this, &QThread::finished, this, &ComicImageReader::Deliver);
}

ComicImageReader::~ComicImageReader() {
  delete image;
}

void ComicImageReader::run() {
  try {
    image = Read();
    success = true;
  } catch (const std::exception&) {
    success = false;
  }
}

QImage* ComicImageReader::Read() const {
  Quorvanta::VByteArray bytes;
  {
    const std::unique_ptr<Quorvanta::ComicFile> comic =
        Quorvanta::ComicFile::Create(comicPath.c_str());
    // Only the first page needs the sorted page list; a named entry is read straight away, so a
    // strip of a long comic does not list and sort every name once per thumbnail.
    if (entryName.empty()) {
      comic->Load();
      comic->ReadFirstPage(bytes);
    } else {
      comic->ReadEntry(entryName.c_str(), bytes);
    }
  }
  // The buffer outlives the decode, so the toolkit reads the bytes in place.
  QByteArray data = QByteArray::fromRawData(bytes.Data(), bytes.Size());
  QBuffer buffer(&data);
  QImageReader reader(&buffer, QByteArray());
  reader.setAutoDetectImageFormat(true);
  const bool bounded = maxWidth > 0 && maxHeight > 0;
  const QSize size = bounded ? reader.size() : QSize();
  if (bounded && size.width() > 0 && size.height() > 0) {
    const double factor = Quorvanta::ScaleToFit(size.width(), size.height(), maxWidth, maxHeight);
    if (factor < 1.0) {
      // Truncated, but never below one pixel: a 10000 x 20 strip still yields an image.
      const int width = std::max(1, static_cast<int>(factor * size.width()));
      const int height = std::max(1, static_cast<int>(factor * size.height()));
      reader.setScaledSize(QSize(width, height));
    }
  }
  auto result = std::make_unique<QImage>(reader.read());
  // A format that reports no size before decoding is bounded after it.
  if (bounded && !size.isValid() && !result->isNull() &&
      (result->width() > maxWidth || result->height() > maxHeight))
    *result = result->scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return result.release();
}

void ComicImageReader::Deliver() {
  static const QMetaMethod signal = QMetaMethod::fromSignal(&ComicImageReader::ReadComplete);
  QImage* result = image;
  image = nullptr;
  deleteLater();
  if (!isSignalConnected(signal)) {
    delete result;
    return;
  }
  Q_EMIT ReadComplete(this, success, result);
}
