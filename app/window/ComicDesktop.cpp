/*
 * The program's main window: comic tabs in a QTabWidget that is the centre of a nested QMainWindow
 * (subWindow), which carries the bookmarks dock at top or bottom, while the outer window carries
 * the libraries dock at left or right. The constructor places the window, builds the status bar,
 * menus, docks and home tab, wires the commands, then restores the stored layout and the last
 * session in that order. Keys reach RunKeyCommand through keyPressEvent and through an
 * application-wide event filter that takes key presses aimed anywhere inside the tab widget.
 * Comics open through OpenComic, and closeEvent stores the layout and the open tabs for the next
 * start.
 */
#include "app/window/ComicDesktop.h"

#include <exception>
#include <map>
#include <utility>

#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include "ui_ComicDesktop.h"

#include "app/common/GuiUtilities.h"
#include "app/common/ProcessObjects.h"
#include "app/common/RunToolkitDialog.h"
#include "app/common/UserSettings.h"
#include "app/launch/ComicLaunchEvent.h"
#include "app/launch/ComicLookups.h"
#include "app/online/HomePage.h"
#include "app/online/UpdateButton.h"
#include "app/reader/ComicViewWidget.h"
#include "app/reader/KeyCommands.h"
#include "app/settings/Configuration.h"
#include "app/settings/Options.h"
#include "app/settings/PerUserKeys.h"
#include "app/settings/StoredLayout.h"
#include "app/startup/SingleApplication.h"
#include "app/widgets/ComicDockWidget.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/GiveKeyboardFocus.h"
#include "app/window/AboutView.h"
#include "app/window/FrameFit.h"
#include "app/window/ModalBoxKeeper.h"
#include "app/window/RecentComicMenu.h"
#include "core/ComicFile.h"
#include "core/ComicFormat.h"
#include "core/FileUtilities.h"
#include "core/SeriesName.h"
#include "core/VException.h"
#include "panels/bookmarks/BookmarkViewContent.h"
#include "panels/info/ComicInfoViewer.h"
#include "panels/libraries/LibraryViewContent.h"

namespace {

// A resource path, used both when the home tab is first made and when HomeTriggered makes it
// again.
const char* const HomeIcon = ":/ComicDesktop/Resources/Home.png";

// A file name shown as a tab title: "&" would otherwise be taken as a mnemonic.
QString TabText(QString text) {
  // "Tom & Jerry" becomes "Tom && Jerry", which the tab shows as one "&".
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Plain text, so a file name that looks like markup is shown as it is.
template <class Label = QLabel> Label* NewStatusLabel(QStatusBar* bar) {
  auto* label = new Label(bar);
  label->setMargin(3);
  label->setTextFormat(Qt::PlainText);
  return label;
}

} // namespace

ComicDesktop::ComicDesktop(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), ui(std::make_unique<Ui_ComicDesktopClass>()) {
  // Registered before anything else is built, as Instance() finds the window only through
  // ComicHost.
  ComicHost::Register(this);
  ui->setupUi(this);

  // The nested window confines the bookmarks dock to the area around the tabs, while the libraries
  // dock sits beside the whole of it.
  subWindow = new QMainWindow(this);
  subWindow->setCentralWidget(ui->tabWidget);
  subWindow->setWindowFlags(Qt::Widget); // embedded: QMainWindow always makes itself a window
  subWindow->setContextMenuPolicy(Qt::NoContextMenu);
  setCentralWidget(subWindow);

  // The designer title holds a "{VERSION}" placeholder.
  setWindowTitle(windowTitle().replace(QStringLiteral("{VERSION}"), GetVersionString()));

  // Placed first: the docks built below are created inside a window that already has its final
  // geometry.
  PlaceWindow();
  CreateStatusBar();
  CreateRecentMenu();
  CreateLibrariesDock();
  CreateBookmarksDock();
  CreateHomeTab();
  ConnectCommands();
  // Refreshes the status line when the full-path setting changes; the returned connection is kept
  // in a member.
  showFullPathConnection = Configuration::Instance().Connect(&Configuration::ShowFullPathChanged,
                                                             [this](bool) { UpdateStatus(); });
  // Direct: the slot fills the caller's references in place, which only a synchronous call can do.
  connect(bookmarks, &BookmarkViewContent::ActiveComicRequested, this,
          &ComicDesktop::BookmarkActiveComicRequested, Qt::DirectConnection);
  // The cast fails when the application object is not a SingleApplication, and then no forwarded
  // messages arrive.
  if (auto* app = qobject_cast<SingleApplication*>(QCoreApplication::instance()))
    connect(app, &SingleApplication::messageReceived, this, &ComicDesktop::SingleAppMsgReceived);

  // Application-wide, so that the filter sees the Expose events of the window handle and key
  // presses aimed at widgets inside the tabs; removed in the destructor.
  QCoreApplication::instance()->installEventFilter(this);
  new ModalBoxKeeper(this);

  // After the docks exist: restoreState finds docks by object name, and a dock made later would
  // not get its stored place.
  RestoreLayout();
  UpdateStatus();
  // Last, because it opens tabs and needs every part above.
  RestoreLastSession();
}

ComicDesktop::~ComicDesktop() {
  // Removed before the window goes away, so the application no longer routes events through it.
  QCoreApplication::instance()->removeEventFilter(this);
  ComicHost::Unregister(this);
}

ComicDesktop* ComicDesktop::Instance() {
  // Null when no host is registered or the registered host is not a ComicDesktop.
  return dynamic_cast<ComicDesktop*>(ComicHost::Current());
}

void ComicDesktop::CreateStatusBar() {
  fileLabel = NewStatusLabel<ElidedLabel>(ui->statusBar);
  QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Minimum);
  expanding.setHorizontalStretch(1);
  // The expanding policy with stretch 1 gives the file label all spare width, and its small
  // minimum lets a long name shrink instead of widening the window.
  fileLabel->setSizePolicy(expanding);
  updateButton = new UpdateButton(ui->statusBar);
  updateButton->setMaximumSize(20, 20);
  pageLabel = NewStatusLabel(ui->statusBar);
  libraryLabel = NewStatusLabel(ui->statusBar);
  localeLabel = NewStatusLabel(ui->statusBar);
  ui->statusBar->addWidget(fileLabel);
  ui->statusBar->addWidget(updateButton);
  ui->statusBar->addWidget(pageLabel);
  ui->statusBar->addWidget(libraryLabel);
  ui->statusBar->addWidget(localeLabel);

  // The system locale name, such as "de_DE"; the tool tip appends ".qm" to the recorded path,
  // which is stored without a suffix.
  localeLabel->setText(QLocale::system().name());
  const QString tried = FromStdString(LoadedTranslationPath);
  localeLabel->setToolTip(AppTranslationLoaded
                              ? tr("Custom language file (%1.qm) has been loaded.").arg(tried)
                              : tr("No custom language file (%1.qm) found.").arg(tried));
}

void ComicDesktop::CreateRecentMenu() {
  auto* spacer = new QWidget(ui->mainToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // An expanding spacer put in front of action_Show pushes that action and those after it to the
  // far end of the tool bar.
  ui->mainToolBar->insertWidget(ui->action_Show, spacer);
  recentMenu = new RecentComicMenu(ui->mainToolBar);
}

void ComicDesktop::CreateLibrariesDock() {
  // Made inside the placed window: a box the panel shows while it is built centres on the window.
  libraries = new LibraryViewContent(this);
  // The title passed here is translated, and the constructor makes it the object name; the next
  // line replaces it with a fixed name that does not change with the language.
  librariesDock = new ComicDockWidget(libraries, tr("Libraries"), this,
                                      Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  librariesDock->setObjectName(QStringLiteral("Libraries")); // stored layouts use this name
  connect(libraries, &LibraryViewContent::NumberOfComicsChanged, this,
          &ComicDesktop::NumberOfComicsChanged);
  // Shows the stored total at once, before the panel sends its first count.
  NumberOfComicsChanged(Configuration::Instance().GetTotalComicCount());
  addDockWidget(Qt::LeftDockWidgetArea, librariesDock);
  ui->action_Libraries->setChecked(true);
}

void ComicDesktop::CreateBookmarksDock() {
  // Made without a parent; the dock takes it as its widget.
  bookmarks = new BookmarkViewContent();
  // Parented to subWindow, so the dock can only dock there.
  bookmarksDock = new ComicDockWidget(bookmarks, tr("Bookmarks"), subWindow,
                                      Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  bookmarksDock->setObjectName(QStringLiteral("Bookmarks"));
  subWindow->addDockWidget(Qt::BottomDockWidgetArea, bookmarksDock);
  ui->action_Bookmarks->setChecked(false);
  // Hidden at first; RestoreLayout may show it again, and showEvent then syncs the action.
  bookmarksDock->hide();
}

void ComicDesktop::CreateHomeTab() {
  auto* home = new HomePage(ui->tabWidget);
  ui->tabWidget->insertTab(0, home, QIcon(QString::fromLatin1(HomeIcon)), tr("Home"));
  ui->tabWidget->setCurrentIndex(0);
}

// Needs the docks and the recent menu built first, as a connect from a null sender fails.
void ComicDesktop::ConnectCommands() {
  connect(ui->action_Libraries, &QAction::toggled, this, &ComicDesktop::ViewLibrariesToggled);
  connect(ui->action_Bookmarks, &QAction::toggled, this, &ComicDesktop::ViewBookmarksToggled);
  connect(ui->action_Close, &QAction::triggered, this, &ComicDesktop::CloseTriggered);
  connect(ui->action_Recent, &QAction::triggered, this, &ComicDesktop::RecentTriggered);
  connect(ui->action_Open, &QAction::triggered, this, &ComicDesktop::OpenTriggered);
  connect(ui->action_Show, &QAction::triggered, this, &ComicDesktop::ShowToolbarTriggered);
  connect(ui->action_Collapse, &QAction::triggered, this, &ComicDesktop::CollapseToolbarTriggered);
  connect(ui->tabWidget, &QTabWidget::tabCloseRequested, this, &ComicDesktop::TabCloseRequested);
  connect(ui->action_Home, &QAction::triggered, this, &ComicDesktop::HomeTriggered);
  connect(ui->tabWidget, &QTabWidget::currentChanged, this, &ComicDesktop::TabCurrentChanged);
  connect(ui->action_FitAll, &QAction::triggered, this, &ComicDesktop::PageFitAllTriggered);
  connect(ui->action_FitHeight, &QAction::triggered, this, &ComicDesktop::PageFitHeightTriggered);
  connect(ui->action_FitWidth, &QAction::triggered, this, &ComicDesktop::PageFitWidthTriggered);
  connect(ui->action_PageBack, &QAction::triggered, this, &ComicDesktop::PageBackTriggered);
  connect(ui->action_PageFoward, &QAction::triggered, this, &ComicDesktop::PageForwardTriggered);
  connect(ui->action_Next, &QAction::triggered, this, &ComicDesktop::NextTriggered);
  connect(librariesDock, &ComicDockWidget::closeTriggered, this,
          &ComicDesktop::LibrariesCloseTriggered);
  connect(bookmarksDock, &ComicDockWidget::closeTriggered, this,
          &ComicDesktop::BookmarksCloseTriggered);
  connect(recentMenu, &RecentComicMenu::RecentClicked, this, &ComicDesktop::RecentItemSelected);
  connect(ui->actionOptions, &QAction::triggered, this, &ComicDesktop::OptionsClicked);
  connect(ui->action_FullScreen, &QAction::triggered, this, &ComicDesktop::FullscreenClicked);
  connect(ui->action_About, &QAction::triggered, this, &ComicDesktop::AboutClicked);
}

void ComicDesktop::PlaceWindow() {
  // When no stored geometry is restored, the designer size is fitted to the screen instead.
  if (!StoredLayout::Restore(PerUserKeys::MainWindowGeometry,
                             [this](const QByteArray& bytes) { return restoreGeometry(bytes); }))
    FitFirstGeometry();
}

void ComicDesktop::RestoreLayout() {
  // Version 0 must match saveState(0) in closeEvent, or restoreState refuses the data.
  StoredLayout::Restore(PerUserKeys::MainWindowState,
                        [this](const QByteArray& bytes) { return restoreState(bytes, 0); });
  StoredLayout::Restore(PerUserKeys::SubWindowState, [this](const QByteArray& bytes) {
    return subWindow->restoreState(bytes, 0);
  });
  StoredLayout::Restore(PerUserKeys::SubWindowGeometry, [this](const QByteArray& bytes) {
    return subWindow->restoreGeometry(bytes);
  });
  // The stored flag is true for the full tool bar; triggering Collapse runs its slot,
  // SetToolbarFull(false).
  if (!PerUserKeys::ToolbarFull.Read(UserSettings()))
    ui->action_Collapse->trigger();
}

void ComicDesktop::FitFirstGeometry() {
  const QRect available = screen()->availableGeometry();
  // The designer size, cut to the available area and centred in it: 1400×900 on a 1280×1024 area
  // becomes 1280×900 at y 62.
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                  size().boundedTo(available.size()), available));
}

void ComicDesktop::FirstExposed() {
  // Runs on every Expose of the window handle but acts only on the first one that finds the window
  // exposed.
  if (firstExposed || !windowHandle()->isExposed())
    return;
  firstExposed = true;
  KeepFrameOnScreen();
  ShowFloatingDocksAgain();
}

void ComicDesktop::KeepFrameOnScreen() {
  // A maximised or full-screen window is sized by the system and left alone.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
    return;
  const QRect frame = frameGeometry();
  const QRect fitted = FitFrame(frame, screen()->availableGeometry());
  if (fitted == frame)
    return;
  // resize() takes the client size, so the client area shrinks by what the frame must lose: a
  // 1300×1000 frame fitted to 1280×980 takes 20×20 off.
  resize(size() - (frame.size() - fitted.size()));
  move(fitted.topLeft()); // a window's position is that of its frame
}

void ComicDesktop::ShowFloatingDocksAgain() {
  for (ComicDockWidget* dock : {librariesDock, bookmarksDock}) {
    // Only docks that float and are shown are hidden and shown again; docked and hidden ones are
    // untouched.
    if (dock->isFloating() && dock->isVisible()) {
      dock->hide();
      dock->show();
    }
  }
}

ComicViewWidget* ComicDesktop::CurrentComicView() const {
  return qobject_cast<ComicViewWidget*>(ui->tabWidget->currentWidget());
}

ComicViewWidget* ComicDesktop::FindComicTab(const QString& path) const {
  for (int index = 0; index < ui->tabWidget->count(); ++index) {
    // The home tab fails the cast and is skipped.
    auto* view = qobject_cast<ComicViewWidget*>(ui->tabWidget->widget(index));
    if (view && Quorvanta::IsSamePath(view->GetComicPath(), path.toStdString()))
      return view;
  }
  return nullptr;
}

// ---- Docks, tool bar, home and the commands that only forward --------------------------------

void ComicDesktop::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Brings the check marks in line with the restored dock visibility; each resulting toggled
  // signal sets a visibility the dock already has.
  ui->action_Libraries->setChecked(librariesDock->isVisible());
  ui->action_Bookmarks->setChecked(bookmarksDock->isVisible());
}

void ComicDesktop::ViewLibrariesToggled(bool checked) {
  // Also reached when the dock was closed by its own button and the action was unchecked; hiding a
  // hidden dock changes nothing.
  librariesDock->setVisible(checked);
}

void ComicDesktop::ViewBookmarksToggled(bool checked) {
  bookmarksDock->setVisible(checked);
}

void ComicDesktop::CloseTriggered() {
  close();
}

void ComicDesktop::ShowToolbarTriggered() {
  SetToolbarFull(true);
}

void ComicDesktop::CollapseToolbarTriggered() {
  SetToolbarFull(false);
}

void ComicDesktop::LibrariesCloseTriggered() {
  // The dock is already closed; unchecking only brings the action in line, and its toggled signal
  // hides a hidden dock.
  ui->action_Libraries->setChecked(false);
}

void ComicDesktop::BookmarksCloseTriggered() {
  ui->action_Bookmarks->setChecked(false);
}

void ComicDesktop::SetToolbarFull(bool full) {
  // Full: 46×20 icons with text under them; collapsed: 16×16 icons only.
  ui->mainToolBar->setIconSize(full ? QSize(46, 20) : QSize(16, 16));
  ui->mainToolBar->setToolButtonStyle(full ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  // Exactly one of Show and Collapse is visible, so Collapse's visibility records the tool bar's
  // state, which closeEvent stores.
  ui->action_Show->setVisible(!full);
  ui->action_Collapse->setVisible(full);
}

void ComicDesktop::HomeTriggered() {
  // The home tab is any tab that is not a comic view; when the user closed it, a new one is put at
  // index 0.
  for (int index = 0; index < ui->tabWidget->count(); ++index) {
    if (!qobject_cast<ComicViewWidget*>(ui->tabWidget->widget(index))) {
      ui->tabWidget->setCurrentIndex(index);
      return;
    }
  }
  ui->tabWidget->insertTab(0, new HomePage(ui->tabWidget), QIcon(QString::fromLatin1(HomeIcon)),
                           tr("Home"));
  ui->tabWidget->setCurrentIndex(0);
}

void ComicDesktop::PageFitAllTriggered() {
  RunKeyCommand(KeyAction::FitAll);
}

void ComicDesktop::PageFitWidthTriggered() {
  RunKeyCommand(KeyAction::FitWidth);
}

void ComicDesktop::PageFitHeightTriggered() {
  RunKeyCommand(KeyAction::FitHeight);
}

void ComicDesktop::PageForwardTriggered() {
  RunKeyCommand(KeyAction::PageForward);
}

void ComicDesktop::PageBackTriggered() {
  RunKeyCommand(KeyAction::PageBack);
}

void ComicDesktop::FullscreenClicked() {
  RunKeyCommand(KeyAction::FullScreen);
}

void ComicDesktop::NumberOfComicsChanged(long count) {
  libraryLabel->setText(tr("Library: %1 comic(s)").arg(count));
}

void ComicDesktop::RecentTriggered() {
  QWidget* button = ui->mainToolBar->widgetForAction(ui->action_Recent);
  // widgetForAction gives null when the tool bar shows no widget for the action; the menu then
  // drops from the tool bar's bottom-left corner.
  const QPoint corner = button ? button->mapToGlobal(button->rect().bottomLeft())
                               : ui->mainToolBar->mapToGlobal(QPoint(0, ui->mainToolBar->height()));
  recentMenu->popup(corner);
}

void ComicDesktop::OptionsClicked() {
  // Modal and on the stack: destroyed when exec returns.
  Options dialog(this);
  dialog.exec();
}

void ComicDesktop::AboutClicked() {
  AboutView dialog(this);
  dialog.exec();
}

// ---- Opening comics ------------------------------------------------------------------------

bool ComicDesktop::event(QEvent* event) {
  // Requests open through launches; the event still goes to the base class.
  if (event->type() == ComicLaunchEventType) {
    const auto* launch = static_cast<ComicLaunchEvent*>(event);
    launches.Request(launch->Path(), launch->Page());
  }
  return QMainWindow::event(event);
}

void ComicDesktop::OpenComic(std::string path, int page) {
  try {
    // The core's own exceptions are converted with FromStdString; other exception texts are read
    // as local 8-bit.
    OpenComicChecked(path, page);
  } catch (const Quorvanta::VException& error) {
    ShowOpenError(FromStdString(error.what()));
  } catch (const std::exception& error) {
    ShowOpenError(QString::fromLocal8Bit(error.what()));
  }
}

void ComicDesktop::OpenComicChecked(const std::string& path, int page) {
  // Decided by the extension alone, before the file is checked.
  const int format =
      Quorvanta::ComicFile::DetectFormat(Quorvanta::GetFileExtension(path.c_str()).c_str());
  if (format == Quorvanta::ComicFormat::Unknown) {
    ShowOpenError(tr("The specified file is not a recognized comic file."));
    return;
  }
  const QString comicPath = FromStdString(path);
  const QFileInfo file(comicPath);
  if (!file.isFile()) { // missing, a folder, or not a regular file (a FIFO would block reading)
    ShowOpenError(tr("The file no longer exists."));
    return;
  }

  // An already open comic is brought forward, not opened twice; a given page and the recent list
  // still apply.
  ComicViewWidget* view = FindComicTab(comicPath);
  if (view) {
    ui->tabWidget->setCurrentWidget(view);
  } else {
    view = new ComicViewWidget(path.c_str(), this);
    connect(view, &ComicViewWidget::PageChanged, this, &ComicDesktop::ComicPageChanged);
    connect(view, &ComicViewWidget::ViewTypeChanged, this, &ComicDesktop::UpdateStatus);
    connect(view, &ComicViewWidget::InformationRequested, this, &ShowComicInformation);
    // The tab shows the series display name made from the file name, not the whole path.
    const Quorvanta::SeriesName name(file.fileName().toUtf8().constData());
    const int index = ui->tabWidget->addTab(view, QIcon(ComicFormatIcon(format)),
                                            TabText(FromStdString(name.GetDisplayName())));
    ui->tabWidget->setCurrentIndex(index);
  }
  // A negative page keeps the page the view starts on.
  if (page >= 0)
    view->GoToPage(page);
  recentMenu->AddRecent(path);
}

void ComicDesktop::ShowOpenError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, tr("Open"), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText); // a core message may quote a file name
  box.exec();
}

bool ComicDesktop::IsComicOpen(const QString& path) const {
  return FindComicTab(path) != nullptr;
}

void ComicDesktop::CloseComic(const QString& path) {
  // indexOf gives the tab's index; TabCloseRequested then removes the tab and deletes the view.
  if (ComicViewWidget* view = FindComicTab(path))
    TabCloseRequested(ui->tabWidget->indexOf(view));
}

QObject* ComicDesktop::LaunchReceiver() {
  return this;
}

QWidget* ComicDesktop::HostWindow() {
  return this;
}

void ComicDesktop::OpenTriggered() {
  const QString folder = PerUserKeys::OpenDirectory.Read(UserSettings());
  const QString file =
      ChooseFileName(this, FileDialogKind::Open, tr("Open Comic"), folder,
                     QStringLiteral("Comic Files (*.zip *.cbz *.rar *.cbr *.jpg *.png)"));
  if (file.isEmpty())
    return;
  // -1 leaves the page to the view.
  LaunchComic(file, -1);
  // The folder of the chosen file is remembered only when a file was chosen.
  PerUserKeys::OpenDirectory.Write(UserSettings(), QFileInfo(file).path());
}

void ComicDesktop::SingleAppMsgReceived(QString message) {
  qDebug() << "Received message from another app instance: " << message;
  const QStringList paths = message.split(QStringLiteral("**"), Qt::SkipEmptyParts);
  for (const QString& path : paths) {
    qDebug() << "Launching: " << path;
    LaunchComic(path, -1);
  }
}

void ComicDesktop::RecentItemSelected(std::string path) {
  // Goes through launches, like a launch event.
  launches.Request(std::move(path), -1);
}

void ComicDesktop::NextTriggered() {
  ComicViewWidget* view = CurrentComicView();
  if (!view)
    return;
  bool found = false;
  // found is false when the current comic is in no library; an empty path with found true means it
  // is the last of its series.
  const QString next = libraries->NextComicPath(FromStdString(view->GetComicPath()), &found);
  if (!found) {
    QMessageBox::information(nullptr, tr("Next"),
                             tr("The comic was not found in your libraries.\n\nTo traverse the "
                                "series, add them to your libraries."));
  } else if (!next.isEmpty()) {
    LaunchComic(next, -1);
  } else {
    QMessageBox::information(nullptr, tr("Next"), tr("There was no comic next in series."));
  }
}

// ---- Tabs and status -------------------------------------------------------------------------

void ComicDesktop::TabCloseRequested(int index) {
  QWidget* widget = ui->tabWidget->widget(index);
  // Null for an index out of range, such as -1.
  if (!widget)
    return;
  ui->tabWidget->removeTab(index);
  // removeTab does not delete the page widget; without this the view would stay alive.
  delete widget;
}

void ComicDesktop::TabCurrentChanged(int) {
  UpdateStatus();
  if (ComicViewWidget* view = CurrentComicView())
    GiveKeyboardFocus(*view, Qt::OtherFocusReason);
}

void ComicDesktop::ComicPageChanged(int, bool) {
  UpdateStatus();
}

bool ComicDesktop::CurrentComic(QString& path, int& page) const {
  const ComicViewWidget* view = CurrentComicView();
  if (!view)
    return false;
  bool secondVisible = false;
  path = FromStdString(view->GetComicPath());
  page = view->GetPage(secondVisible);
  return true;
}

void ComicDesktop::BookmarkActiveComicRequested(QString& comic, int& page) {
  // The view's page is zero-based (UpdateStatus shows page + 1); bookmarks receive it one-based:
  // page 0 becomes 1.
  if (CurrentComic(comic, page))
    ++page;
}

void ComicDesktop::UpdateStatus() {
  ComicViewWidget* view = CurrentComicView();
  for (QAction* action : {ui->action_FitAll, ui->action_FitHeight, ui->action_FitWidth,
                          ui->action_FullScreen, ui->action_Next})
    action->setEnabled(view != nullptr);
  if (!view) {
    ui->action_PageBack->setEnabled(false);
    ui->action_PageFoward->setEnabled(false);
    fileLabel->SetFullText(tr("Not viewing a comic"));
    pageLabel->setText(tr("---"));
    return;
  }
  bool secondVisible = false;
  const int page = view->GetPage(secondVisible);
  const int count = view->GetPageCount();
  ui->action_PageBack->setEnabled(page > 0);
  // With 10 pages: back is off at page 0 and forward at page 9.
  ui->action_PageFoward->setEnabled(page < count - 1);
  fileLabel->SetFullText(tr("File: %1").arg(ComicDisplayName(FromStdString(view->GetComicPath()))));
  const QString second = secondVisible ? QStringLiteral("/%1").arg(page + 2) : QString();
  // Page 2 with the second page shown and 10 pages reads "Page: 3/4 of 10".
  pageLabel->setText(
      tr("Page: %1%2 of %3").arg(QString::number(page + 1), second, QString::number(count)));
}

// ---- Keys and closing ------------------------------------------------------------------------

void ComicDesktop::keyPressEvent(QKeyEvent* event) {
  // Keys reaching the window itself: from outside the tabs, or passed on by a floating dock.
  const KeyAction action = KeyEventToAction(*event);
  if (action == KeyAction::None) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  RunKeyCommand(action); // every command consumes its key, also when it did nothing
}

bool ComicDesktop::eventFilter(QObject* watched, QEvent* event) {
  // The Expose event is only noted here and still goes on to its target.
  if (event->type() == QEvent::Expose && watched == windowHandle())
    FirstExposed();
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      !ui->tabWidget->isAncestorOf(static_cast<QWidget*>(watched)))
    return false;
  const KeyAction action = KeyEventToAction(*static_cast<QKeyEvent*>(event));
  if (action == KeyAction::None)
    return false;
  RunKeyCommand(action);
  // Consumed before the focused widget inside the tabs sees the key.
  return true;
}

// Built once, on the first call.
void ComicDesktop::RunKeyCommand(KeyAction action) {
  // The window's own commands call their slots directly: a disabled action would not trigger.
  static const std::map<KeyAction, void (*)(ComicDesktop&)> windowCommands = {
      {KeyAction::Close, [](ComicDesktop& window) { window.CloseTriggered(); }},
      {KeyAction::Home, [](ComicDesktop& window) { window.HomeTriggered(); }},
      {KeyAction::Libraries, [](ComicDesktop& window) { window.ui->action_Libraries->toggle(); }},
      {KeyAction::NextTab,
       [](ComicDesktop& window) {
         QTabWidget* tabs = window.ui->tabWidget;
         if (tabs->currentIndex() >= 0)
           tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count());
       }},
      {KeyAction::Open, [](ComicDesktop& window) { window.OpenTriggered(); }},
      {KeyAction::FocusSearch, [](ComicDesktop& window) { window.libraries->FocusSearch(); }},
      {KeyAction::Recent, [](ComicDesktop& window) { window.RecentTriggered(); }},
      {KeyAction::Options, [](ComicDesktop& window) { window.OptionsClicked(); }},
      {KeyAction::CloseTab,
       [](ComicDesktop& window) {
         if (window.ui->tabWidget->currentIndex() >= 0)
           window.TabCloseRequested(window.ui->tabWidget->currentIndex());
       }},
  };
  if (const auto command = windowCommands.find(action); command != windowCommands.end())
    command->second(*this);
  else if (ComicViewWidget* view = CurrentComicView())
    view->RunCommand(action);
}

void ComicDesktop::closeEvent(QCloseEvent* event) {
  {
    // Confined to a block, so this settings object is gone before SaveLastSession opens its own.
    UserSettings settings;
    StoredLayout::Save(settings, PerUserKeys::MainWindowState, saveState(0));
    StoredLayout::Save(settings, PerUserKeys::MainWindowGeometry, saveGeometry());
    // Collapse is visible only while the tool bar is full, so this stores true for a full tool
    // bar.
    PerUserKeys::ToolbarFull.Write(settings, ui->action_Collapse->isVisible());
    StoredLayout::Save(settings, PerUserKeys::SubWindowState, subWindow->saveState(0));
    StoredLayout::Save(settings, PerUserKeys::SubWindowGeometry, subWindow->saveGeometry());
  }
  SaveLastSession();
  // Runs after the layout and session are stored.
  bookmarks->PromptSaveChanges();
  QMainWindow::closeEvent(event);
}

// The stored index is that of the current tab in the order the next start rebuilds: the home
// tab first (0, also when no comic is current), then the comics in their tab order.
void ComicDesktop::SaveLastSession() {
  int index = 0;
  QStringList paths;
  for (int tab = 0; tab < ui->tabWidget->count(); ++tab) {
    if (auto* view = qobject_cast<ComicViewWidget*>(ui->tabWidget->widget(tab))) {
      paths << FromStdString(view->GetComicPath());
      // Tabs [Home, A, B] with B current give paths {A, B} and index 2; Home current gives 0.
      if (tab == ui->tabWidget->currentIndex())
        index = static_cast<int>(paths.size());
    }
  }
  UserSettings settings;
  PerUserKeys::LastSessionComics.Write(settings, paths);
  PerUserKeys::LastSessionIndex.Write(settings, index);
}

void ComicDesktop::RestoreLastSession() {
  // Only when the user asked for the session to be reopened.
  if (!Configuration::Instance().GetReopenSession())
    return;
  UserSettings settings;
  const QStringList paths = PerUserKeys::LastSessionComics.Read(settings);
  // value() gives an empty string for an index outside the list instead of failing.
  const int index = PerUserKeys::LastSessionIndex.Read(settings);
  for (const QString& path : paths)
    LaunchComic(path, -1);
  // The comic that was current, or the home tab; a comic that did not open again leaves the last
  // opened tab current.
  if (index == 0)
    HomeTriggered();
  else if (ComicViewWidget* comic = FindComicTab(paths.value(index - 1)))
    ui->tabWidget->setCurrentWidget(comic);
}
