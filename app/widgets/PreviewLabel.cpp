#include "app/widgets/PreviewLabel.h"

#include <exception>

#include <QDebug>
#include <QImage>
#include <QMouseEvent>
#include <QResizeEvent>

namespace {

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.c_str());
}

QDebug Trace() {
  return qDebug().nospace().noquote() << "PreviewLabel ";
}

} // namespace

PreviewLabel::PreviewLabel(QWidget* parent) : QLabel(parent), failureText(tr("Preview Failed")) {}

// A reader still running is disconnected by QObject and deletes itself when its thread ends.
PreviewLabel::~PreviewLabel() = default;

void PreviewLabel::SetImage(const char* comicPath, const char* entryName) {
  Trace() << "Setting image: " << QString::fromUtf8(comicPath) << ", "
          << (entryName != nullptr ? QString::fromUtf8(entryName) : QStringLiteral("NULL"));
  Request request{comicPath, std::nullopt};
  if (entryName != nullptr)
    request.entryName = entryName;
  waiting.push_back(std::move(request));
  if (reading)
    return;
  StartNewest(false);
}

void PreviewLabel::SetPixmap(const QPixmap& image) {
  heldImage = std::make_unique<QPixmap>(image);
  ShowHeldImage();
}

void PreviewLabel::ShowText(const QString& text) {
  if (currentReader)
    currentReader->disconnect(this);
  currentReader.clear();
  waiting.clear();
  reading = false;
  heldImage.reset();
  setText(text);
}

void PreviewLabel::SetProperty(const char* name, const char* value) {
  properties[name] = value;
}

std::string PreviewLabel::GetProperty(const char* name) const {
  const auto found = properties.find(name);
  return found == properties.end() ? std::string() : found->second;
}

void PreviewLabel::ShowHeldImage() {
  QLabel::setPixmap(
      heldImage->scaled(width(), height(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PreviewLabel::resizeEvent(QResizeEvent* event) {
  if (heldImage)
    ShowHeldImage();
  QLabel::resizeEvent(event);
}

void PreviewLabel::mousePressEvent(QMouseEvent* event) {
  pressed = true;
  QLabel::mousePressEvent(event);
}

void PreviewLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (pressed)
    Q_EMIT Clicked(this);
  pressed = false;
  QLabel::mouseReleaseEvent(event);
}

// Drops every waiting request but the newest and starts a reader for it.
void PreviewLabel::StartNewest(bool traceSkipped) {
  while (waiting.size() > 1) {
    if (traceSkipped)
      Trace() << "Popped past read [Thread] for " << Utf8(waiting.front().comicPath);
    waiting.pop_front();
  }
  if (traceSkipped)
    Trace() << "Starting reader [Thread] for " << Utf8(waiting.front().comicPath);
  StartReader();
}

void PreviewLabel::StartReader() {
  const Request& request = waiting.front();
  auto* reader = new ComicImageReader(
      request.comicPath.c_str(), request.entryName ? request.entryName->c_str() : nullptr, -1, -1);
  // The previous reader deletes itself once its thread has finished.
  currentReader = reader;
  connect(reader, &ComicImageReader::ReadComplete, this, &PreviewLabel::ImageReader);
  reader->start(QThread::InheritPriority);
  reading = true;
}

void PreviewLabel::ImageReader(ComicImageReader* reader, bool success, QImage* image) {
  std::unique_ptr<QImage> owned(image);
  Trace() << "Read completed for image: " << Utf8(reader->FilePath()) << ", "
          << Utf8(reader->ImageName()) << " with result " << (success ? "true" : "false");
  if (reader != currentReader)
    return; // A result that was dropped by ShowText.
  try {
    if (!success || !owned)
      ShowFailure();
    else
      SetPixmap(QPixmap::fromImage(*owned));
    owned.reset();
    waiting.pop_front();
    // The reader has delivered its result, so its thread is ending; a timed-out wait is harmless
    // because the reader deletes itself when it ends.
    reader->wait(200);
    if (waiting.empty()) {
      reading = false;
      return;
    }
    StartNewest(true);
  } catch (const std::exception&) {
    reading = false;
  }
}

// The failure text replaces the image, so that a later resize cannot bring an old cover back.
void PreviewLabel::ShowFailure() {
  heldImage.reset();
  setText(failureText);
}
