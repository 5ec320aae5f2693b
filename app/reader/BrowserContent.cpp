#include "app/reader/BrowserContent.h"

#include <exception>
#include <memory>

#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include "app/common/GuiUtilities.h"
#include "app/reader/DescribedPreviewLabel.h"
#include "app/settings/Configuration.h"
#include "app/widgets/ComicImageReader.h"
#include "core/ComicFile.h"
#include "core/VException.h"

namespace {

constexpr const char* HighlightStyle = "DescribedPreviewLabel { border: 3px solid green; }";
constexpr int ScrollMargin = 50;

} // namespace

BrowserContent::BrowserContent(QWidget* parent)
    : QScrollArea(parent), content(new QWidget(this)),
      thumbnailSize(Configuration::Instance().GetThumbnailSize()) {
  setWidget(content);
  setFixedWidth(thumbnailSize + 40);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setFrameShadow(QFrame::Plain);
  setLineWidth(0);

  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  layout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  content->adjustSize();

  Configuration& configuration = Configuration::Instance();
  ApplyBackgroundColor(configuration.GetBackcolor().c_str());
  backgroundConnection = configuration.BackcolorChanged.connect(
      [this](const char* color) { ApplyBackgroundColor(color); });
  sizeConnection =
      configuration.ThumbnailSizeChanged.connect([this](int size) { ApplyThumbnailSize(size); });
}

BrowserContent::~BrowserContent() = default;

void BrowserContent::SetComicPath(const char* path) {
  comicPath = path ? path : "";
}

void BrowserContent::Enqueue(DescribedPreviewLabel* label, const std::string& entryName) {
  queue.push_back(ThumbnailRequest{comicPath, entryName, label});
}

void BrowserContent::Populate() {
  if (populated)
    return;
  const bool wasReading = !queue.empty();
  try {
    const std::unique_ptr<Quorvanta::ComicFile> comic =
        Quorvanta::ComicFile::Create(comicPath.c_str());
    comic->Load();
    const int size = Configuration::Instance().GetThumbnailSize();
    int index = 0;
    for (const std::string& entry : comic->GetPages()) {
      auto* label = new DescribedPreviewLabel(this);
      label->setFixedSize(size, size);
      const std::string number = std::to_string(index + 1);
      label->SetProperty("File", entry.c_str());
      label->SetProperty("Page", std::to_string(index).c_str());
      label->SetProperty("Text", number.c_str());
      label->SetName(number);
      connect(label, &DescribedPreviewLabel::Clicked, this, &BrowserContent::PreviewClicked);
      content->layout()->addWidget(label);
      labels[index] = label;
      Enqueue(label, entry);
      ++index;
    }
    content->adjustSize();
    StartNextRead(wasReading);
  } catch (const Quorvanta::VException&) {
    // A comic that cannot be listed keeps an empty strip and is not listed again.
  } catch (const std::exception&) {
  }
  populated = true;
}

void BrowserContent::StartNextRead(bool readRunning) {
  if (readRunning || queue.empty())
    return;
  const int size = Configuration::Instance().GetThumbnailSize();
  const ThumbnailRequest& head = queue.front();
  auto* reader = new ComicImageReader(head.comicPath.c_str(), head.entryName.c_str(), size, size);
  connect(reader, &ComicImageReader::ReadComplete, this, &BrowserContent::ImageReader);
  reader->start(QThread::InheritPriority);
}

void BrowserContent::ImageReader(ComicImageReader* reader, bool success, QImage* image) {
  // The reader ends its thread before it reports and deletes itself afterwards.
  const std::unique_ptr<QImage> owned(image);
  try {
    QPointer<DescribedPreviewLabel> target;
    bool matched = false;
    if (!queue.empty() && queue.front().comicPath == reader->FilePath() &&
        queue.front().entryName == reader->ImageName()) {
      target = queue.front().label;
      matched = true;
      queue.pop_front();
    }
    if (matched && target)
      ShowThumbnail(*target, success ? owned.get() : nullptr);
  } catch (const std::exception&) {
    // Out of memory for this thumbnail: its label stays as it was.
  }
  StartNextRead(false);
}

void BrowserContent::ShowThumbnail(DescribedPreviewLabel& label, const QImage* image) {
  if (image && !image->isNull())
    label.SetPixmap(QPixmap::fromImage(*image));
  else
    label.ShowPlaceholder(); // not an image, or over the decode limit
}

void BrowserContent::PreviewClicked(DescribedPreviewLabel* label) {
  if (!label)
    return;
  const std::string page = label->GetProperty("Page");
  if (!page.empty())
    Q_EMIT PageSelected(QString::fromStdString(page).toInt());
}

void BrowserContent::SetCurrentPage(int page, bool twoPages) {
  for (DescribedPreviewLabel* label : {firstHighlight.data(), secondHighlight.data()})
    if (label)
      label->setStyleSheet(QString());
  firstHighlight = nullptr;
  secondHighlight = nullptr;
  if (const auto found = labels.find(page); found != labels.end()) {
    found->second->setStyleSheet(HighlightStyle);
    firstHighlight = found->second;
  }
  if (twoPages) {
    if (const auto found = labels.find(page + 1); found != labels.end()) {
      found->second->setStyleSheet(HighlightStyle);
      secondHighlight = found->second;
    }
  }
  ScrollToHighlight();
}

void BrowserContent::ScrollToHighlight() {
  for (DescribedPreviewLabel* label :
       {firstHighlight.data(), secondHighlight.data(), firstHighlight.data()})
    if (label)
      ensureWidgetVisible(label, ScrollMargin, ScrollMargin);
}

void BrowserContent::ApplyBackgroundColor(const char* color) {
  content->setStyleSheet(
      QString("background-color: %1; color: %2")
          .arg(QString::fromUtf8(color), QString::fromStdString(ContrastColor(color))));
}

void BrowserContent::ApplyThumbnailSize(int size) {
  if (size == thumbnailSize)
    return;
  thumbnailSize = size;
  const int width = Configuration::Instance().GetThumbnailSize() + 40;
  setFixedWidth(width);
  if (!populated)
    return;
  const bool wasReading = !queue.empty();
  for (const auto& [page, label] : labels) {
    label->setFixedSize(size, size);
    label->SetName(label->GetProperty("Text"));
    Enqueue(label, label->GetProperty("File"));
  }
  StartNextRead(wasReading);
  adjustSize();
  ScrollToHighlight();
}

void BrowserContent::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(viewport());
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  painter.end();
  QScrollArea::paintEvent(event);
}

void BrowserContent::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  Populate();
  ScrollToHighlight();
}
