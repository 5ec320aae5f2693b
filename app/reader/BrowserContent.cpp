/*
 * Keeps the thumbnail strip's labels in step with the scroll position and feeds them thumbnails
 * through a queue of read requests. Populate lists the pages once, then UpdateLabels makes labels
 * for the pages near the visible rows, deletes the rest and enqueues each new label. StartNextRead
 * starts one ComicImageReader for the queue head. Its result arrives in ImageReader, which pops
 * the matching head, shows the image and starts the next read. Whether a read is running is judged
 * by a non-empty queue, so callers record that before they enqueue and pass it on. Requests whose
 * label reads as null are skipped.
 */
#include "app/reader/BrowserContent.h"

#include <algorithm>
#include <exception>
#include <list>
#include <memory>

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

#include "app/common/GuiUtilities.h"
#include "app/reader/DescribedPreviewLabel.h"
#include "app/settings/Configuration.h"
#include "app/widgets/ComicImageReader.h"
#include "core/ComicFile.h"

namespace {

// Set on a label's own style sheet and removed with an empty one in SetCurrentPage.
constexpr const char* HighlightStyle = "DescribedPreviewLabel { border: 3px solid green; }";
// Added to half the thumbnail size to give the margin ensureVisible keeps around a highlighted
// square.
constexpr int ScrollMargin = 50;

} // namespace

BrowserContent::BrowserContent(QWidget* parent)
    : QScrollArea(parent), content(new QWidget(this)),
      thumbnailSize(Configuration::Instance().GetThumbnailSize()) {
  setWidget(content);
  // The thumbnail size plus 40; ApplyThumbnailSize recomputes it.
  setFixedWidth(thumbnailSize + 40);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setFrameShadow(QFrame::Plain);
  setLineWidth(0);

  // Resizes of the content widget reach eventFilter, which places the labels again once the strip
  // is populated.
  content->installEventFilter(this);
  // Scrolling makes and drops labels around the new position.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateLabels(); });

  Configuration& configuration = Configuration::Instance();
  ApplyBackgroundColor(configuration.GetBackcolor().c_str());
  // The scoped connections disconnect when the strip is destroyed, so these lambdas are not called
  // on a destroyed strip.
  backgroundConnection = configuration.Connect(
      &Configuration::BackcolorChanged, [this](const char* color) { ApplyBackgroundColor(color); });
  sizeConnection = configuration.Connect(&Configuration::ThumbnailSizeChanged,
                                         [this](int size) { ApplyThumbnailSize(size); });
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
  // Taken before the new labels enqueue their reads, so a read already running is not joined by a
  // second one.
  const bool wasReading = !queue.empty();
  try {
    const std::unique_ptr<Quorvanta::ComicFile> comic =
        Quorvanta::ComicFile::Create(comicPath.c_str());
    comic->Load();
    const std::list<std::string> names = comic->GetPages();
    pages.assign(names.begin(), names.end());
    UpdateLabels();
    StartNextRead(wasReading);
  } catch (const std::exception&) {
    // A comic that cannot be listed keeps an empty strip and is not listed again.
  }
  // Also guards eventFilter and ApplyThumbnailSize, which leave the labels alone before this.
  populated = true;
}

StripGeometry BrowserContent::Geometry() const {
  return StripGeometry(static_cast<int>(pages.size()), thumbnailSize);
}

void BrowserContent::UpdateLabels() {
  const StripGeometry geometry = Geometry();
  content->setMinimumSize(thumbnailSize, geometry.ContentHeight());
  // The content may not be laid out yet, so the area is at least the minimum size just set.
  const QSize area = content->size().expandedTo(content->minimumSize());
  const int top = verticalScrollBar()->value();
  // A half-open page range [first, last) around the rows from top to top plus the viewport height,
  // widened by LabelsAround.
  const auto [first, last] =
      geometry.PagesNear(top, top + viewport()->height(), area, LabelsAround);
  for (auto label = labels.begin(); label != labels.end();) {
    if (label->first >= first && label->first < last) {
      ++label;
      continue;
    }
    // Labels outside the range are deleted; their waiting reads are skipped later in
    // StartNextRead.
    delete label->second;
    label = labels.erase(label);
  }
  const bool wasReading = !queue.empty();
  for (int page = first; page < last; ++page)
    if (!labels.count(page))
      MakeLabel(page);
  // Old and new labels are all placed again, since the area or page count may have changed.
  for (const auto& [page, label] : labels)
    label->setGeometry(geometry.Square(page, area));
  StartNextRead(wasReading);
}

void BrowserContent::MakeLabel(int page) {
  auto* label = new DescribedPreviewLabel(content);
  label->setFixedSize(thumbnailSize, thumbnailSize);
  // The "Page" property keeps the zero-based index and the text shows the one-based number, so
  // page 0 shows "1". "File" keeps the entry name so ApplyThumbnailSize can enqueue it again.
  const std::string number = std::to_string(page + 1);
  label->SetProperty("File", pages[page].c_str());
  label->SetProperty("Page", std::to_string(page).c_str());
  label->SetProperty("Text", number.c_str());
  label->SetName(number);
  connect(label, &DescribedPreviewLabel::Clicked, this, &BrowserContent::PreviewClicked);
  // A label made after SetCurrentPage takes its highlight from highlightedPages; -1 matches no
  // page.
  if (page == highlightedPages[0] || page == highlightedPages[1]) {
    label->setStyleSheet(HighlightStyle);
    (page == highlightedPages[0] ? firstHighlight : secondHighlight) = label;
  }
  label->show();
  labels[page] = label;
  Enqueue(label, pages[page]);
}

void BrowserContent::PreferVisible() {
  // The visible rectangle in content coordinates, because the scroll value is the content's y
  // offset.
  const QRect shown(QPoint(0, verticalScrollBar()->value()), viewport()->size());
  const auto visible =
      std::find_if(queue.begin(), queue.end(), [&](const ThumbnailRequest& request) {
        return request.label && shown.intersects(request.label->geometry());
      });
  if (visible != queue.end())
    std::rotate(queue.begin(), visible, std::next(visible));
}

bool BrowserContent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content && event->type() == QEvent::Resize && populated)
    UpdateLabels();
  return QScrollArea::eventFilter(watched, event);
}

void BrowserContent::StartNextRead(bool readRunning) {
  // Callers pass true when the queue already held a request, which keeps at most one reader
  // running per strip.
  if (readRunning)
    return;
  while (!queue.empty() && !queue.front().label)
    queue.pop_front(); // the label was dropped while its read waited
  if (queue.empty())
    return;
  PreferVisible();
  // Both dimensions come from the configured size at the moment the read starts.
  const int size = Configuration::Instance().GetThumbnailSize();
  const ThumbnailRequest& head = queue.front();
  auto* reader = new ComicImageReader(head.comicPath.c_str(), head.entryName.c_str(), size, size);
  connect(reader, &ComicImageReader::ReadComplete, this, &BrowserContent::ImageReader);
  // Decodes on its own thread; ReadComplete comes back to ImageReader.
  reader->start(QThread::InheritPriority);
}

void BrowserContent::ImageReader(ComicImageReader* reader, bool success, QImage* image) {
  // The reader ends its thread before it reports and deletes itself afterwards.
  const std::unique_ptr<QImage> owned(image);
  // The image is owned here and freed on every path, whether shown or not.
  try {
    QPointer<DescribedPreviewLabel> target;
    bool matched = false;
    // The reply is matched to the head by comic path and entry name. The head is popped even when
    // its label is gone.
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
  // Passes false because the finished read no longer counts, so the next head starts now.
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
  // The index comes from the "Page" property set in MakeLabel; an empty property emits nothing.
  const std::string page = label->GetProperty("Page");
  if (!page.empty())
    Q_EMIT PageSelected(QString::fromStdString(page).toInt());
}

void BrowserContent::SetCurrentPage(int page, bool twoPages) {
  // Old highlights are cleared first; a QPointer to an already deleted label gives null and is
  // skipped.
  for (DescribedPreviewLabel* label : {firstHighlight.data(), secondHighlight.data()})
    if (label)
      label->setStyleSheet(QString());
  firstHighlight = nullptr;
  secondHighlight = nullptr;
  highlightedPages[0] = page;
  // For a pair the second page is page + 1 even past the end; ScrollToHighlight skips pages out of
  // range.
  highlightedPages[1] = twoPages ? page + 1 : -1;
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

// By page squares rather than labels, so a highlighted page far from the visible rows is reached
// too (its label is made once the strip has scrolled there).
void BrowserContent::ScrollToHighlight() {
  const StripGeometry geometry = Geometry();
  const QSize area = content->size().expandedTo(content->minimumSize());
  // For example, a thumbnail of 150 gives 75 + 50 = 125 pixels around the square's centre.
  const int margin = thumbnailSize / 2 + ScrollMargin;
  // Visits the first page, then the second, then the first again, so the first page is the one
  // left in view when both cannot fit.
  for (const int page : {highlightedPages[0], highlightedPages[1], highlightedPages[0]}) {
    if (page < 0 || page >= static_cast<int>(pages.size()))
      continue;
    const QPoint centre = geometry.Square(page, area).center();
    ensureVisible(centre.x(), centre.y(), margin, margin);
  }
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
  // Taken from the configuration rather than from size; the two agree when the change came from
  // the configuration's signal.
  const int width = Configuration::Instance().GetThumbnailSize() + 40;
  setFixedWidth(width);
  if (!populated)
    return;
  // Each existing label is queued again at the new size; labels made later by UpdateLabels enqueue
  // themselves.
  const bool wasReading = !queue.empty();
  for (const auto& [page, label] : labels) {
    label->setFixedSize(size, size);
    label->SetName(label->GetProperty("Text"));
    Enqueue(label, label->GetProperty("File"));
  }
  StartNextRead(wasReading);
  // Recomputes the page range for the new square size and makes or drops labels to match.
  UpdateLabels();
  ScrollToHighlight();
}

void BrowserContent::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  // Paints the style's widget background on the viewport before the scroll area draws, so
  // style-sheet backgrounds on the strip appear.
  QPainter painter(viewport());
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  painter.end();
  QScrollArea::paintEvent(event);
}

void BrowserContent::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  // Only the first show lists the pages, since Populate returns at once afterwards; every show
  // scrolls to the highlight.
  Populate();
  ScrollToHighlight();
}
