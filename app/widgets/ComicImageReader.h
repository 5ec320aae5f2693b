#pragma once

// Decodes one page image of a comic file on a worker thread, for the thumbnail strip and the
// preview labels. One object serves one request, fixed at construction:
//
//   auto* reader = new ComicImageReader(path, entryOrNull, maxWidth, maxHeight);
//   connect(reader, &ComicImageReader::ReadComplete, this, &Receiver::Slot);
//   reader->start(QThread::InheritPriority);
//
// When both maxima are positive the image is shrunk while decoding to fit inside them (never
// enlarged); otherwise it is decoded at its own size. ReadComplete is emitted once, on the GUI
// thread, after the worker has finished: success is true when the comic opened and the entry was
// read (the image is then a new heap image, null when the bytes do not decode), false with a null
// image when anything failed. A connected receiver takes ownership of the image; when no receiver
// is connected any more (it was destroyed) the reader frees the image itself. The reader deletes
// itself (deleteLater) once its thread has finished: receivers keep a QPointer and never delete
// it. Never restarted or reused.

#include <string>

#include <QThread>

class QImage;

class ComicImageReader : public QThread {
  Q_OBJECT

public:
  // A null `entryName` asks for the comic's first page.
  ComicImageReader(const char* comicPath, const char* entryName, int maxWidth, int maxHeight);
  ~ComicImageReader() override;

  std::string FilePath() const { return comicPath; }
  // Empty when the first page was asked for.
  std::string ImageName() const { return entryName; }

Q_SIGNALS:
  void ReadComplete(ComicImageReader* reader, bool success, QImage* image);

protected:
  void run() override;

private:
  void Deliver();
  QImage* Read() const;

  const std::string comicPath;
  const std::string entryName;
  const int maxWidth;
  const int maxHeight;
  // Written by run before the thread finishes, read by Deliver on the GUI thread afterwards.
  bool success = false;
  QImage* image = nullptr;
};
