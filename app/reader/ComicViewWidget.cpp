/*
 * Wraps one ComicView in the tab's tool column, zoom slider and thumbnail strip. The constructor
 * restores the remembered page into the view and wires the view's signals, the buttons, the slider
 * and the strip to the tab's slots; most public operations just forward to the view. Page reports
 * converge on ViewUserPageChange, which moves the strip highlight, schedules a page-memory write
 * and emits PageChanged. That write is merged through pageMemoryDue and a queued StorePageMemory,
 * which the destructor runs once more. Full screen takes the view out of the layout to no parent
 * and later puts it back, with detachedView as the only record while it is out.
 */
#include "app/reader/ComicViewWidget.h"

#include <utility>

#include "app/common/GuiUtilities.h"
#include "app/common/UserSettings.h"
#include "app/reader/BrowserContent.h"
#include "app/reader/ComicView.h"
#include "app/settings/PageRotation.h"
#include "app/settings/PerUserKeys.h"
#include "ui_ComicViewer.h"

using Quorvanta::ImageView;

ComicViewWidget::ComicViewWidget(const char* path, QWidget* parent)
    : QWidget(parent), comicPath(path ? path : ""), ui(std::make_unique<Ui::ComicViewer>()) {
  ui->setupUi(this);
  // The view's position in the layout is kept so ComicViewClosed can put a returning detached view
  // back in the same slot.
  viewIndex = ui->horizontalLayout->indexOf(ui->graphicsView);

  const int page = PerUserKeys::PageMemory(comicPath).Read(UserSettings());
  ui->graphicsView->SetComic(comicPath.c_str(), page);
  ui->widgetBrowser->SetComicPath(comicPath.c_str());
  ui->widgetBrowser->hide();
  // Runs after SetComic so the buttons show the view type the view read from the settings.
  ShowViewType();

  ComicView* view = ui->graphicsView;
  connect(view, &ComicView::scaleChanged, this, &ComicViewWidget::ScaleChanged);
  connect(view, &ComicView::ViewClosed, this, &ComicViewWidget::ComicViewClosed);
  connect(ui->sliderZoom, &QSlider::valueChanged, this, &ComicViewWidget::SlideValueChanged);
  connect(ui->toolButtonBrowser, &QToolButton::toggled, this, &ComicViewWidget::BrowseToggled);
  connect(ui->widgetBrowser, &BrowserContent::PageSelected, this,
          &ComicViewWidget::BrowserPageSelected);
  connect(view, &ComicView::UserPageChange, this, &ComicViewWidget::ViewUserPageChange);
  connect(ui->toolButton1, &QToolButton::clicked, this, &ComicViewWidget::OnePageClicked);
  connect(ui->toolButton2, &QToolButton::clicked, this, &ComicViewWidget::TwoPageClicked);
  connect(ui->toolButtonRotateLeft, &QToolButton::clicked, this, &ComicViewWidget::RotateLeft);
  connect(ui->toolButtonRotateRight, &QToolButton::clicked, this, &ComicViewWidget::RotateRight);
  connect(view, &ComicView::ViewChanged, this, &ComicViewWidget::ComicViewChanged);
  connect(ui->toolButtonMagnify, &QToolButton::toggled, this, &ComicViewWidget::MagnifyToggled);
  connect(view, &ComicView::MagnificationChanged, this, &ComicViewWidget::ComicViewMagnifyToggled);
  connect(ui->toolButtonInfo, &QToolButton::clicked, this, &ComicViewWidget::InformationClicked);

  // The connection does not replay the starting scale, so the slider is set once by hand; an
  // effective scale of 1.75 puts it at 175.
  ScaleChanged(view->EffectiveScale());
  setFocusProxy(view);
}

ComicViewWidget::~ComicViewWidget() {
  StorePageMemory();
  // A detached view has no parent: it goes with its tab.
  delete detachedView.data();
}

ComicView* ComicViewWidget::View() const {
  return ui->graphicsView;
}

void ComicViewWidget::WritePageMemory() {
  // std::exchange sets the flag and returns its old value, so only the first request since the
  // last store queues StorePageMemory; several page turns before the event loop runs give one
  // write, of the page current at that time.
  if (!std::exchange(pageMemoryDue, true))
    QMetaObject::invokeMethod(this, &ComicViewWidget::StorePageMemory, Qt::QueuedConnection);
}

void ComicViewWidget::StorePageMemory() {
  // Clearing the flag lets a later turn queue a new store; when the destructor calls this with
  // nothing due, nothing is written.
  if (std::exchange(pageMemoryDue, false))
    PerUserKeys::PageMemory(comicPath).Write(UserSettings(), View()->CurrentPage());
}

int ComicViewWidget::GetPage(bool& secondVisible) const {
  secondVisible = View()->IsSecondPageShown();
  return View()->CurrentPage();
}

int ComicViewWidget::GetPageCount() const {
  return View()->GetPageCount();
}

void ComicViewWidget::GoToPage(int page) {
  View()->GoToPage(page);
}

bool ComicViewWidget::NextPage() {
  return Step(&ComicView::NextPage);
}

bool ComicViewWidget::PreviousPage() {
  return Step(&ComicView::PreviousPage);
}

bool ComicViewWidget::Step(void (ComicView::*move)()) {
  // The page is compared before and after because NextPage and PreviousPage emit nothing; when the
  // move leaves the page unchanged there is no report and no memory write.
  const int before = View()->CurrentPage();
  (View()->*move)();
  if (View()->CurrentPage() == before)
    return false;
  ViewUserPageChange();
  return true;
}

void ComicViewWidget::FirstPage() {
  View()->FirstPage();
}

void ComicViewWidget::LastPage() {
  View()->LastPage();
}

void ComicViewWidget::ZoomIn() {
  View()->ZoomIn();
}

void ComicViewWidget::ZoomOut() {
  View()->ZoomOut();
}

void ComicViewWidget::SetFitMode(Quorvanta::FitMode mode) {
  View()->SetFitMode(mode);
}

bool ComicViewWidget::RunCommand(KeyAction action) {
  // Full screen has no entry in RunReaderCommand's table, so the tab handles it here; every other
  // action goes through the shared table, which returns false for non-reader actions.
  if (action != KeyAction::FullScreen)
    return RunReaderCommand(*this, action);
  ShowFullScreen();
  return true;
}

void ComicViewWidget::SetViewType(ImageView view) {
  View()->SetViewType(view);
  ShowViewType();
  // The strip is told the page again because the new type can change whether a second page is
  // shown.
  ui->widgetBrowser->SetCurrentPage(View()->CurrentPage(), View()->IsSecondPageShown());
  Q_EMIT ViewTypeChanged();
}

void ComicViewWidget::ShowViewType() {
  // The buttons follow the view's real type, also after a click on the button already checked.
  const bool onePage = View()->GetViewType() == ImageView::OnePage;
  ui->toolButton1->setChecked(onePage);
  ui->toolButton2->setChecked(!onePage);
  ui->toolButtonRotateLeft->setEnabled(onePage);
  ui->toolButtonRotateRight->setEnabled(onePage);
}

void ComicViewWidget::OnePageClicked() {
  SetViewType(ImageView::OnePage);
}

void ComicViewWidget::TwoPageClicked() {
  SetViewType(ImageView::TwoPage);
}

void ComicViewWidget::ComicViewChanged(ImageView view) {
  SetViewType(view);
}

void ComicViewWidget::ScaleChanged(double scale) {
  // Slider units are hundredths and the scale is truncated: 1.234 becomes 123.
  const int value = static_cast<int>(scale * 100);
  if (value != ui->sliderZoom->value())
    ui->sliderZoom->setValue(value);
}

void ComicViewWidget::SlideValueChanged(int value) {
  // Only while the tab is visible does the slider drive the view; 175 becomes a scale of 1.75.
  if (isVisible())
    View()->SetScale(value / 100.0);
}

void ComicViewWidget::BrowseToggled(bool checked) {
  if (!checked) {
    ui->widgetBrowser->hide();
    return;
  }
  // Thumbnails are built each time the strip is opened, before the current page is highlighted.
  ui->widgetBrowser->Populate();
  ui->widgetBrowser->show();
  ui->widgetBrowser->SetCurrentPage(View()->CurrentPage(), View()->IsSecondPageShown());
}

void ComicViewWidget::BrowserPageSelected(int page) {
  View()->GoToPage(page);
}

void ComicViewWidget::ViewUserPageChange() {
  ui->widgetBrowser->SetCurrentPage(View()->CurrentPage(), View()->IsSecondPageShown());
  WritePageMemory();
  Q_EMIT PageChanged(View()->CurrentPage(), View()->IsSecondPageShown());
}

void ComicViewWidget::MagnifyToggled(bool checked) {
  View()->SetMagnify(checked);
}

void ComicViewWidget::ComicViewMagnifyToggled(bool magnify) {
  ui->toolButtonMagnify->setChecked(magnify);
}

void ComicViewWidget::RotateRight() {
  Rotate(1);
}

void ComicViewWidget::RotateLeft() {
  Rotate(3);
}

void ComicViewWidget::Rotate(int quarterTurns) {
  // With no pages there is no current page to rotate.
  if (View()->GetPageCount() == 0)
    return;
  const QString key = PageRotationKey(comicPath);
  const int page = View()->CurrentPage();
  // Adds the quarter turns modulo 4, corrected for negatives: stored 3 plus 1 gives 0, stored 0
  // plus 3 (a left turn) gives 3.
  SetPageRotation(key, page, ((GetPageRotation(key, page) + quarterTurns) % 4 + 4) % 4);
  // Going to the same page decodes it anew, so the new rotation shows, and UserPageChange is
  // emitted.
  View()->GoToPage(page);
}

void ComicViewWidget::InformationClicked() {
  Q_EMIT InformationRequested(FromStdString(comicPath));
}

void ComicViewWidget::ShowFullScreen() {
  // A second request while the view is already detached does nothing.
  if (detachedView)
    return;
  ComicView* view = View();
  view->hide();
  // With no parent the view becomes its own window and leaves the layout; the destructor deletes
  // it through detachedView if it is still out.
  view->setParent(nullptr);
  detachedView = view;
  view->setWindowModality(Qt::ApplicationModal);
  view->showFullScreen();
}

void ComicViewWidget::ComicViewClosed() {
  // ViewClosed may arrive while the view is not detached; then there is nothing to do.
  ComicView* view = detachedView.data();
  if (!view)
    return;
  detachedView = nullptr;
  view->setParent(this);
  // Inserting at viewIndex restores the view's original place among the layout's widgets.
  ui->horizontalLayout->insertWidget(viewIndex, view);
  view->setWindowModality(Qt::NonModal);
  view->showNormal();
}
