#pragma once

// A label that shows one image scaled to its size with its proportions kept, keeps a few string
// properties for its users, reports clicks, and can fetch a comic's page by itself on a worker
// thread (ComicImageReader). It runs one read at a time; of the requests that arrive meanwhile
// only the newest is read, so fast selection reads at most two images per burst. Scaling always
// starts from the held unscaled image. GUI thread only.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include "app/widgets/ComicImageReader.h"

class QImage;

class PreviewLabel : public QLabel {
  Q_OBJECT

public:
  explicit PreviewLabel(QWidget* parent = nullptr);
  ~PreviewLabel() override;

  // Asks for the page `entryName` of the comic (null: its first page) to be read and shown;
  // returns at once. A read already running is not disturbed.
  void SetImage(const char* comicPath, const char* entryName);
  // Shows the image now, scaled to fit; a read that finishes later replaces it.
  void SetPixmap(const QPixmap& image);
  // Shows `text` in place of any image: drops the held image, the waiting requests and the
  // result of a read that is still running.
  void ShowText(const QString& text);

  void SetProperty(const char* name, const char* value);
  // The stored value, or "" when the name was never set.
  std::string GetProperty(const char* name) const;

Q_SIGNALS:
  // A press followed by a release on the label, any button.
  void Clicked(PreviewLabel* sender);

public Q_SLOTS:
  // The result of the label's reader; takes ownership of `image`.
  void ImageReader(ComicImageReader* reader, bool success, QImage* image);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Request {
    std::string comicPath;
    std::optional<std::string> entryName;
  };

  void ShowHeldImage();
  void StartNewest(bool traceSkipped);
  void StartReader();
  void ShowFailure();

  bool pressed = false;
  std::map<std::string, std::string> properties;
  const QString failureText;
  std::unique_ptr<QPixmap> heldImage;
  QPointer<ComicImageReader> currentReader;
  // While reading, the request being read is at the head.
  std::deque<Request> waiting;
  bool reading = false;
};
