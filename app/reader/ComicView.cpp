/*
 * Shows one or two pages of a comic in a graphics scene and moves between them. SetComic lists the
 * entries into pageMap and sets the current page in pageSlots, which loads images through two
 * callbacks, PageAvailable and DecodePage. Redraw rebuilds the scene from the slots and fits it
 * with PageFit. In one-page view it also arms a read-ahead, which paintEvent posts as a
 * low-priority event so the next page is decoded after the current one is on screen. One-page
 * steps read the next page's bytes at once but leave decoding and drawing to a posted event.
 * Mouse, key and magnifier handling sit on top of this flow.
 */
#include "app/reader/ComicView.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "app/common/GuiUtilities.h"
#include "app/reader/KeyCommands.h"
#include "app/reader/MagnifierLayout.h"
#include "app/reader/MagnifierSquare.h"
#include "app/reader/PageFit.h"
#include "app/reader/PageImagePool.h"
#include "app/reader/PageLocation.h"
#include "app/reader/PageNumberPainter.h"
#include "app/settings/Configuration.h"
#include "app/settings/PageRotation.h"
#include "core/ComicFile.h"
#include "core/FileException.h"
#include "core/VByteArray.h"
#include "core/VException.h"

using Quorvanta::FitMode;
using Quorvanta::ImageView;

namespace {

// Posted to the view itself: draw the moved-to page; decode the page ahead.
const int DrawEventType = QEvent::registerEventType();
// Registered once; both event types are posted at low priority so input and painting are handled
// first.
const int AheadEventType = QEvent::registerEventType();

// Counts the page views alive; the last one to go empties the image pool.
int& LiveViews() {
  // A function-local static shared by every view.
  static int count = 0;
  return count;
}

void ShowImageError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, ComicView::tr("Image error"), text);
  box.exec();
}

} // namespace

// The slots load pages only through these two lambdas, which call back into this view.
ComicView::ComicView(QWidget* parent)
    : QGraphicsView(parent), pageScene(new QGraphicsScene(this)),
      pageSlots([this](int page) { return PageAvailable(page); },
                [this](int page) { return DecodePage(page); }) {
  setScene(pageScene);
  ++LiveViews();
  Configuration& configuration = Configuration::Instance();
  backgroundConnection =
      configuration.Connect(&Configuration::BackcolorChanged, [this](const char*) { Redraw(); });
  numberingConnection = configuration.Connect(&Configuration::PageNumberingChanged,
                                              [this] { GoToPage(CurrentPage()); });
}

// Page images of a closed view go back to the pool; with the last view the pool is emptied.
ComicView::~ComicView() {
  pageSlots.Clear();
  pageScene->clear();
  if (--LiveViews() == 0)
    PageImagePool::Release();
}

void ComicView::SetComic(const char* comicPath, int page) {
  const Configuration& configuration = Configuration::Instance();
  // No page is current while the comic is reopened, and movedPage is reset so bytes from the old
  // comic are never taken as a page of the new one.
  pageSlots.Reset(-1);
  movedPage = -1;
  fitMode = static_cast<FitMode>(configuration.GetDefaultState());
  relativeScale = configuration.GetScaledZoom();
  viewType = static_cast<ImageView>(configuration.GetDefaultView());
  pageMap.clear();
  try {
    comic = Quorvanta::ComicFile::Create(comicPath);
    comic->Load();
    int index = 0;
    for (const std::string& name : comic->GetPages())
      pageMap[index++] = name;
    // A requested page that is not listed falls back to 0, so page 40 of a 30-page comic opens at
    // 0.
    pageSlots.Reset(pageMap.count(page) ? page : 0);
  } catch (const std::exception&) {
    comic.reset();
  }
  if (!comic || pageMap.empty()) {
    pageMap.clear();
    pageSlots.Reset(-1); // no page is current in a comic that could not be read or has none
  }
  Redraw();
}

bool ComicView::PageAvailable(int page) const {
  if (!comic || !pageMap.count(page))
    return false;
  std::error_code error;
  // A page counts as available only when it is listed and the comic's file is still a regular
  // file. The error_code overload turns failures into false instead of throwing.
  return std::filesystem::is_regular_file(comic->GetFilePath(), error);
}

bool ComicView::ReadForMove(int page) {
  // On failure movedPage stays -1, so DecodePage never uses a partial read.
  movedPage = -1;
  try {
    comic->ReadEntry(pageMap.at(page).c_str(), movedBytes);
    movedPage = page;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::unique_ptr<QPixmap> ComicView::DecodePage(int page) {
  try {
    Quorvanta::VByteArray bytes;
    // Bytes read by ReadForMove are taken over by swap instead of reading the entry again; any
    // other page is read now.
    if (page == movedPage)
      std::swap(bytes, movedBytes);
    else
      comic->ReadEntry(pageMap.at(page).c_str(), bytes);
    // Reset on both paths so moved bytes are used at most once.
    movedPage = -1;
    const QByteArray data =
        QByteArray::fromRawData(bytes.Data(), static_cast<qsizetype>(bytes.Size()));
    auto image = std::make_unique<QPixmap>(PageImagePool::Decode(data));
    const int rotation = GetPageRotation(PageRotationKey(comic->GetFilePath()), page);
    *image = PageImagePool::Rotate(*image, rotation);
    qDebug().noquote() << QString("Page %1 loaded with rotation %2.").arg(page).arg(rotation);
    const Configuration& configuration = Configuration::Instance();
    if (configuration.GetShowPageNumber()) {
      const auto location = configuration.GetPageNumberLocation() == 0
                                ? Quorvanta::PageLocation::Top
                                : Quorvanta::PageLocation::Bottom;
      // The number is painted into the pixmap after rotation.
      PageNumberPainter::Paint(*image, page,
                               QColor(QString::fromStdString(configuration.GetPageNumberColor())),
                               location);
    }
    return image;
  } catch (const std::exception&) {
    // Any failure gives null, which PlacePages reports in a message box.
    return nullptr;
  }
}

void ComicView::SetViewType(ImageView view) {
  if (view == viewType)
    return;
  viewType = view;
  Redraw();
}

void ComicView::GoToPage(int page) {
  // Negative or unlisted pages are ignored; otherwise the slots restart at that page and the
  // change is reported as the user's.
  if (page < 0 || !pageMap.count(page))
    return;
  pageSlots.Reset(page);
  Redraw();
  Q_EMIT UserPageChange();
}

void ComicView::StepOnePage(int delta) {
  // Only the bytes are read now: a page whose bytes cannot be read is not moved to.
  const int target = CurrentPage() + delta;
  // Moving forward onto an already decoded second slot needs no read.
  const bool decoded = delta > 0 && pageSlots.Second();
  // The read comes before Step, so a failed read leaves the current page unchanged.
  if (!PageAvailable(target) || (!decoded && !ReadForMove(target)) || !pageSlots.Step(delta))
    return;
  // If the step made a decoded page current, such as the old second slot, it is drawn now;
  // otherwise the decode waits for the posted event so the step returns quickly.
  if (pageSlots.First()) {
    Redraw();
    return;
  }
  // drawPending lets an earlier Redraw void this draw and keeps the read-ahead from running before
  // it.
  drawPending = true;
  PostLater(DrawEventType);
}

void ComicView::PostLater(int type) {
  QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(type)),
                              Qt::LowEventPriority);
}

bool ComicView::event(QEvent* event) {
  // Both custom events are consumed. A draw event finding drawPending false was overtaken by a
  // Redraw, and a read-ahead is skipped while a draw still waits.
  if (event->type() == DrawEventType) {
    if (drawPending)
      Redraw();
    return true;
  }
  if (event->type() == AheadEventType) {
    if (!drawPending)
      LoadPageAhead();
    return true;
  }
  return QGraphicsView::event(event);
}

void ComicView::NextPage() {
  Step(1);
}

void ComicView::PreviousPage() {
  Step(-1);
}

void ComicView::Step(int direction) {
  if (viewType == ImageView::OnePage) {
    StepOnePage(direction);
  } else {
    // Non-one-page views move through the slots' Next or Previous with the configured move and
    // wide-page detection, and redraw only if the slots moved.
    const Configuration& configuration = Configuration::Instance();
    const bool twoPage = viewType == ImageView::TwoPage;
    const int move = configuration.GetTwoPageMove();
    const bool detectWide = configuration.GetTwoPageDetectWide();
    if (direction > 0 ? pageSlots.Next(twoPage, move, detectWide)
                      : pageSlots.Previous(twoPage, move, detectWide))
      Redraw();
  }
}

void ComicView::FirstPage() {
  if (!pageMap.empty())
    GoToPage(0);
}

void ComicView::LastPage() {
  if (!pageMap.empty())
    GoToPage(pageMap.rbegin()->first);
}

void ComicView::ClearPixmaps() {
  pageSlots.Clear();
}

void ComicView::Redraw() {
  // Clearing this voids any draw event still queued.
  drawPending = false;
  drawnPage = CurrentPage();
  pageScene->clear();
  // clear() deleted the magnifier item with the rest of the scene, so only the pointer is dropped.
  magnifierItem = nullptr;
  pageScene->setBackgroundBrush(
      QColor(QString::fromStdString(Configuration::Instance().GetBackcolor())));
  DrawPages();
  // The scene rect shrinks to the pages just placed, so larger old pages leave no scroll room.
  pageScene->setSceneRect(pageScene->itemsBoundingRect());
  Refit();
  centerOn(0, 0);
  // Armed only in one-page view when the current page is decoded and the next is not; paintEvent
  // posts it once the frame is painted.
  aheadPending = viewType == ImageView::OnePage && pageSlots.First() && !pageSlots.Second();
}

void ComicView::DrawPages() {
  secondPageShown = false;
  try {
    PlacePages();
  } catch (const Quorvanta::VException& error) {
    pageSlots.Clear();
    // A VException's own message is shown; other failures get a generic text.
    errorText = error.what();
  } catch (const std::exception&) {
    pageSlots.Clear();
    errorText = tr("The file could not be read.").toStdString();
  }
  // The text is drawn only when no first page could be placed.
  if (!pageSlots.First() && !errorText.empty()) {
    QGraphicsTextItem* text =
        pageScene->addText(QString::fromStdString(errorText), QFont("Comic Sans"));
    text->setDefaultTextColor(Qt::white);
  }
}

void ComicView::PlacePages() {
  if (!comic)
    throw Quorvanta::FileException(tr("The file could not be read.").toStdString().c_str());
  if (pageMap.empty())
    throw Quorvanta::FileException(tr("No pages exist in the file.").toStdString().c_str());
  const Configuration& configuration = Configuration::Instance();
  pageSlots.LoadFirst();
  const QPixmap* first = pageSlots.First();
  // A page that fails to decode still gets an empty pixmap item after the error box.
  if (!first)
    ShowImageError(tr("The image could not be read from the file."));
  QGraphicsPixmapItem* firstItem = pageScene->addPixmap(first ? *first : QPixmap());
  firstItem->setTransformationMode(Qt::SmoothTransformation);

  const bool detectWide = configuration.GetTwoPageDetectWide();
  // One page only, unless the view is two-page. With wide detection, a wide or missing first page
  // is shown alone.
  if (viewType != ImageView::TwoPage || (detectWide && (!first || IsWidePage(*first))))
    return;
  const QPixmap* second = nullptr;
  // A second page is loaded only if one follows the current page.
  if (pageMap.count(CurrentPage() + 1)) {
    pageSlots.LoadSecond();
    second = pageSlots.Second();
    if (!second)
      ShowImageError(tr("The second image could not be read from the file."));
  }
  QPixmap right;
  // The right half is the second page unless it is wide. Otherwise it is a blank of the first
  // page's size in the background colour, for example after the last page of an odd-length comic.
  if (second && (!detectWide || !IsWidePage(*second))) {
    right = *second;
    secondPageShown = true;
  } else if (first && !first->isNull()) {
    right = QPixmap(first->size());
    right.fill(QColor(QString::fromStdString(configuration.GetBackcolor())));
  } else {
    return;
  }
  QGraphicsPixmapItem* rightItem = pageScene->addPixmap(right);
  rightItem->setTransformationMode(Qt::SmoothTransformation);
  // Placed directly to the right of the first page, aligned to its top.
  rightItem->setPos(firstItem->boundingRect().width(), firstItem->pos().y());
}

void ComicView::Refit() {
  if (!pageSlots.First())
    return;
  // Reset so that scale() sets the zoom rather than multiplying the previous one.
  resetTransform();
  const PageFit fit(size(), pageScene->itemsBoundingRect().size(), fitMode, relativeScale);
  wholePageFactor = fit.WholePageFactor();
  relativeScale = fit.RelativeScale();
  scale(fit.ViewScale(), fit.ViewScale());
  if (fit.ReportsScale()) {
    // Marks the scaleChanged sent from a refit, so a SetScale it triggers keeps the fit mode
    // instead of switching to Scaled.
    refitGuard = true;
    Q_EMIT scaleChanged(relativeScale);
    refitGuard = false;
  }
}

void ComicView::SetFitMode(FitMode mode) {
  fitMode = mode;
  Refit();
}

void ComicView::SetScale(double scale) {
  // A scale that PageFit refuses changes nothing and emits nothing.
  if (!PageFit::AcceptsScale(relativeScale, scale))
    return;
  relativeScale = scale;
  if (!refitGuard)
    fitMode = FitMode::Scaled;
  Refit();
  Q_EMIT scaleChanged(relativeScale);
}

void ComicView::ZoomIn() {
  SetScale(PageFit::ZoomInTarget(relativeScale));
}

void ComicView::ZoomOut() {
  SetScale(PageFit::ZoomOutTarget(relativeScale));
}

double ComicView::EffectiveScale() const {
  // FitAll reports 1.0 whatever scale is stored.
  return fitMode == FitMode::FitAll ? 1.0 : relativeScale;
}

void ComicView::SetMagnify(bool magnify) {
  magnifying = magnify;
  RemoveMagnifier();
}

void ComicView::RemoveMagnifier() {
  if (!magnifierItem)
    return;
  pageScene->removeItem(magnifierItem);
  delete magnifierItem;
  magnifierItem = nullptr;
}

void ComicView::UpdateMagnifier(QPoint viewportPosition) {
  RemoveMagnifier();
  const QPixmap* first = pageSlots.First();
  if (!magnifying || !first || first->isNull())
    return;
  const QPointF scenePoint = mapToScene(viewportPosition);
  QGraphicsItem* item = pageScene->itemAt(scenePoint, transform());
  if (!item)
    return;
  const QPixmap* source = first;
  QPointF point = scenePoint;
  // Points beyond the first page's width belong to the second page and are moved into its
  // coordinates, so x 1300 with a 1000-wide first page becomes x 300.
  if (scenePoint.x() >= first->width()) {
    if (!secondPageShown || !pageSlots.Second())
      return;
    source = pageSlots.Second();
    point.rx() -= first->width();
  }
  const double factor = Configuration::Instance().GetMagnification();
  const MagnifierLayout layout(pageScene->sceneRect().height());
  if (layout.Side() < 1 || source->isNull())
    return;
  // The page's size as drawn in the scene, times the configured magnification; a 1000 by 1500 page
  // at factor 2 becomes 2000 by 3000.
  const double sourceWidth = source->width() * item->scale();
  const double sourceHeight = source->height() * item->scale();
  const QSize enlarged(static_cast<int>(sourceWidth * factor),
                       static_cast<int>(sourceHeight * factor));
  if (enlarged.isEmpty())
    return;
  const QPoint corner = layout.Corner(point, factor, enlarged);
  QPixmap square = MagnifierSquare::Render(*source, enlarged, corner, layout.Side());
  DrawMagnifierFrame(square);
  magnifierItem = pageScene->addPixmap(square);
  magnifierItem->setPos(
      layout.Position(scenePoint, QRectF(item->pos(), QSizeF(sourceWidth, sourceHeight))));
}

void ComicView::DrawMagnifierFrame(QPixmap& image) {
  QPainter painter(&image);
  painter.setPen(QPen(QBrush(Qt::darkGreen), 7, Qt::SolidLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(1, 1, image.width() - 3, image.height() - 3);
}

void ComicView::SetRestingCursor() {
  viewport()->setCursor(magnifying ? Qt::BlankCursor : Qt::OpenHandCursor);
}

void ComicView::mousePressEvent(QMouseEvent* event) {
  try {
    // A left press records the position for the click test in mouseReleaseEvent. Any other button
    // clears it, so its release never turns the page, and the right button toggles the magnifier
    // when the configuration allows.
    if (event->button() == Qt::LeftButton) {
      pressX = event->position().toPoint().x();
      pressY = event->position().toPoint().y();
      viewport()->setCursor(magnifying ? Qt::BlankCursor : Qt::ClosedHandCursor);
    } else {
      pressX = -1;
      pressY = -1;
      if (event->button() == Qt::RightButton && Configuration::Instance().GetAllowMagnification()) {
        magnifying = !magnifying;
        RemoveMagnifier();
        Q_EMIT MagnificationChanged(magnifying);
        UpdateMagnifier(event->position().toPoint());
      }
    }
  } catch (const std::exception&) {
    // The magnifier could not be made (memory); the view stays as it is.
  }
  QGraphicsView::mousePressEvent(event);
}

void ComicView::mouseMoveEvent(QMouseEvent* event) {
  QGraphicsView::mouseMoveEvent(event);
  try {
    UpdateMagnifier(event->position().toPoint());
  } catch (const std::exception&) {
    // As above: no square this time.
  }
}

void ComicView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  try {
    // Only a release at exactly the press position counts as a click. With a width of 800, x below
    // 400 goes back and any other x goes forward; a drag just clears the press.
    if (pressX >= 0 && pressY >= 0 && position.x() == pressX && position.y() == pressY) {
      if (pressX < width() / 2)
        PreviousPage();
      else
        NextPage();
      UpdateMagnifier(position);
      Q_EMIT UserPageChange();
    } else {
      pressX = -1;
      pressY = -1;
    }
  } catch (const std::exception&) {
    // Pages are read inside the moves, which catch their own failures; nothing else throws here.
  }
  QGraphicsView::mouseReleaseEvent(event);
  SetRestingCursor();
}

void ComicView::keyPressEvent(QKeyEvent* event) {
  // Reader keys are handled here only while the view is application modal, and Escape there always
  // maps to FullScreen.
  if (windowModality() != Qt::ApplicationModal) {
    QGraphicsView::keyPressEvent(event);
    return;
  }
  const KeyAction action =
      event->key() == Qt::Key_Escape ? KeyAction::FullScreen : KeyEventToAction(*event);
  if (action == KeyAction::FullScreen)
    close(); // refused; ViewClosed takes the view back into its tab
  else if (!RunReaderCommand(*this, action))
    QGraphicsView::keyPressEvent(event);
  else if (action == KeyAction::PageForward || action == KeyAction::PageBack)
    Q_EMIT UserPageChange();
  else if (action == KeyAction::OnePage || action == KeyAction::TwoPage)
    Q_EMIT ViewChanged(viewType);
}

void ComicView::enterEvent(QEnterEvent* event) {
  QGraphicsView::enterEvent(event);
  SetRestingCursor();
}

void ComicView::resizeEvent(QResizeEvent* event) {
  Refit();
  QGraphicsView::resizeEvent(event);
}

void ComicView::closeEvent(QCloseEvent* event) {
  event->ignore();
  Q_EMIT ViewClosed();
}

void ComicView::paintEvent(QPaintEvent* event) {
  QGraphicsView::paintEvent(event);
  // Posting after the paint means the read-ahead starts only once the current page is on screen.
  if (aheadPending) {
    aheadPending = false;
    PostLater(AheadEventType);
  }
}

void ComicView::LoadPageAhead() {
  // Decodes the following page into the second slot, which StepOnePage then steps onto without a
  // read.
  if (viewType == ImageView::OnePage && pageSlots.First())
    pageSlots.LoadSecond();
}
