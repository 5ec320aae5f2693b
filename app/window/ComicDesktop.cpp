#include "app/window/ComicDesktop.h"

#include <exception>
#include <map>

#include <QCloseEvent>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QToolButton>

#include "ui_ComicDesktop.h"

#include "app/common/GuiUtilities.h"
#include "app/common/ProcessObjects.h"
#include "app/launch/ComicLaunchEvent.h"
#include "app/launch/ComicLookups.h"
#include "app/online/HomePage.h"
#include "app/online/UpdateButton.h"
#include "app/reader/ComicViewWidget.h"
#include "app/reader/FitMode.h"
#include "app/reader/ImageView.h"
#include "app/reader/KeyCommands.h"
#include "app/settings/Configuration.h"
#include "app/settings/Options.h"
#include "app/startup/SingleApplication.h"
#include "app/widgets/ComicDockWidget.h"
#include "app/widgets/ElidedLabel.h"
#include "app/window/AboutView.h"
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

ComicDesktop* mainWindow = nullptr;

const char* const HomeIcon = ":/ComicDesktop/Resources/Home.png";

// A file name shown as a tab title: "&" would otherwise be taken as a mnemonic.
QString TabText(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString TabIcon(int format) {
  switch (format) {
  case Quorvanta::ComicFormat::Zip:
    return QStringLiteral(":/ComicDesktop/Resources/FileZip.png");
  case Quorvanta::ComicFormat::Rar:
    return QStringLiteral(":/ComicDesktop/Resources/FileRar.png");
  default:
    return QStringLiteral(":/ComicDesktop/Resources/FileImage.png");
  }
}

template <class Label = QLabel> Label* NewStatusLabel(QStatusBar* bar) {
  auto* label = new Label(bar);
  label->setMargin(3);
  label->setTextFormat(Qt::PlainText);
  return label;
}

} // namespace

ComicDesktop::ComicDesktop(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), ui(std::make_unique<Ui_ComicDesktopClass>()) {
  mainWindow = this;
  ComicHost::Register(this);
  ui->setupUi(this);

  subWindow = new QMainWindow(this);
  subWindow->setCentralWidget(ui->tabWidget);
  subWindow->setWindowFlags(Qt::Widget); // embedded: QMainWindow always makes itself a window
  subWindow->setContextMenuPolicy(Qt::NoContextMenu);
  setCentralWidget(subWindow);

  setWindowTitle(windowTitle().replace(QStringLiteral("{VERSION}"), GetVersionString()));

  CreateStatusBar();
  CreateRecentMenu();
  CreateLibrariesDock();
  CreateBookmarksDock();
  CreateHomeTab();
  ConnectCommands();
  showFullPathConnection =
      Configuration::Instance().ConnectShowFullPathChanged([this](bool) { UpdateStatus(); });
  connect(Bookmarks(), &BookmarkViewContent::ActiveComicRequested, this,
          &ComicDesktop::BookmarkActiveComicRequested, Qt::DirectConnection);
  if (auto* app = qobject_cast<SingleApplication*>(QCoreApplication::instance()))
    connect(app, &SingleApplication::messageReceived, this, &ComicDesktop::SingleAppMsgReceived);

  QCoreApplication::instance()->installEventFilter(this);
  new ModalBoxKeeper(this);

  RestoreLayout();
  UpdateStatus();
  RestoreLastSession();
}

ComicDesktop::~ComicDesktop() {
  QCoreApplication::instance()->removeEventFilter(this);
  ComicHost::Unregister(this);
  if (mainWindow == this)
    mainWindow = nullptr;
}

ComicDesktop* ComicDesktop::Instance() {
  return mainWindow;
}

void ComicDesktop::CreateStatusBar() {
  fileLabel = NewStatusLabel<ElidedLabel>(ui->statusBar);
  QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Minimum);
  expanding.setHorizontalStretch(1);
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

  localeLabel->setText(QLocale::system().name());
  const QString tried = FromStdString(LoadedTranslationPath);
  localeLabel->setToolTip(AppTranslationLoaded
                              ? tr("Custom language file (%1.qm) has been loaded.").arg(tried)
                              : tr("No custom language file (%1.qm) found.").arg(tried));
}

void ComicDesktop::CreateRecentMenu() {
  auto* spacer = new QWidget(ui->mainToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  ui->mainToolBar->insertWidget(ui->action_Show, spacer);
  recentMenu = new RecentComicMenu(ui->mainToolBar);
}

void ComicDesktop::CreateLibrariesDock() {
  auto* libraries = new LibraryViewContent();
  librariesDock = new ComicDockWidget(libraries, tr("Libraries"), this,
                                      Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  librariesDock->setObjectName(QStringLiteral("Libraries")); // stored layouts use this name
  connect(libraries, &LibraryViewContent::NumberOfComicsChanged, this,
          &ComicDesktop::NumberOfComicsChanged);
  NumberOfComicsChanged(Configuration::Instance().GetTotalComicCount());
  addDockWidget(Qt::LeftDockWidgetArea, librariesDock);
  ui->action_Libraries->setChecked(true);
}

void ComicDesktop::CreateBookmarksDock() {
  auto* bookmarks = new BookmarkViewContent();
  bookmarksDock = new ComicDockWidget(bookmarks, tr("Bookmarks"), subWindow,
                                      Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  bookmarksDock->setObjectName(QStringLiteral("Bookmarks"));
  subWindow->addDockWidget(Qt::BottomDockWidgetArea, bookmarksDock);
  ui->action_Bookmarks->setChecked(false);
  bookmarksDock->hide();
}

void ComicDesktop::CreateHomeTab() {
  auto* home = new HomePage(ui->tabWidget);
  ui->tabWidget->insertTab(0, home, QIcon(QString::fromLatin1(HomeIcon)), tr("Home"));
  ui->tabWidget->setCurrentIndex(0);
}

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

void ComicDesktop::RestoreLayout() {
  QSettings settings;
  restoreState(settings.value(QStringLiteral("MainWindow/State")).toByteArray(), 0);
  if (!restoreGeometry(settings.value(QStringLiteral("MainWindow/Geometry")).toByteArray()))
    FitFirstGeometry();
  subWindow->restoreState(settings.value(QStringLiteral("MainWindow/SubState")).toByteArray(), 0);
  subWindow->restoreGeometry(
      settings.value(QStringLiteral("MainWindow/SubGeometry")).toByteArray());
  if (!settings.value(QStringLiteral("MainWindow/MenuFull"), true).toBool())
    ui->action_Collapse->trigger();
}

void ComicDesktop::FitFirstGeometry() {
  const QRect available = screen()->availableGeometry();
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                  size().boundedTo(available.size()), available));
}

ComicViewWidget* ComicDesktop::CurrentComicView() const {
  return qobject_cast<ComicViewWidget*>(ui->tabWidget->currentWidget());
}

ComicViewWidget* ComicDesktop::FindComicTab(const QString& path) const {
  for (int index = 0; index < ui->tabWidget->count(); ++index) {
    auto* view = qobject_cast<ComicViewWidget*>(ui->tabWidget->widget(index));
    if (view && Quorvanta::IsSamePath(view->GetComicPath(), path.toStdString()))
      return view;
  }
  return nullptr;
}

LibraryViewContent* ComicDesktop::Libraries() const {
  return static_cast<LibraryViewContent*>(librariesDock->GetWidget());
}

BookmarkViewContent* ComicDesktop::Bookmarks() const {
  return static_cast<BookmarkViewContent*>(bookmarksDock->GetWidget());
}

// ---- Docks, tool bar and the commands that only forward --------------------------------------

void ComicDesktop::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  ui->action_Libraries->setChecked(librariesDock->isVisible());
  ui->action_Bookmarks->setChecked(bookmarksDock->isVisible());
}

void ComicDesktop::ViewLibrariesToggled(bool checked) {
  librariesDock->setVisible(checked);
}

void ComicDesktop::ViewBookmarksToggled(bool checked) {
  bookmarksDock->setVisible(checked);
}

void ComicDesktop::CloseTriggered() {
  close();
}

void ComicDesktop::SetToolbarFull(bool full) {
  ui->mainToolBar->setIconSize(full ? QSize(46, 20) : QSize(16, 16));
  ui->mainToolBar->setToolButtonStyle(full ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  ui->action_Show->setVisible(!full);
  ui->action_Collapse->setVisible(full);
}

void ComicDesktop::ShowToolbarTriggered() {
  SetToolbarFull(true);
}

void ComicDesktop::CollapseToolbarTriggered() {
  SetToolbarFull(false);
}

void ComicDesktop::LibrariesCloseTriggered() {
  if (ui->action_Libraries->isChecked())
    ui->action_Libraries->setChecked(false);
}

void ComicDesktop::BookmarksCloseTriggered() {
  if (ui->action_Bookmarks->isChecked())
    ui->action_Bookmarks->setChecked(false);
}

void ComicDesktop::HomeTriggered() {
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
  if (ComicViewWidget* view = CurrentComicView())
    view->SetFitMode(Quorvanta::FitMode::FitAll);
}

void ComicDesktop::PageFitWidthTriggered() {
  if (ComicViewWidget* view = CurrentComicView())
    view->SetFitMode(Quorvanta::FitMode::FitWidth);
}

void ComicDesktop::PageFitHeightTriggered() {
  if (ComicViewWidget* view = CurrentComicView())
    view->SetFitMode(Quorvanta::FitMode::FitHeight);
}

void ComicDesktop::PageForwardTriggered() {
  if (ComicViewWidget* view = CurrentComicView())
    view->NextPage();
}

void ComicDesktop::PageBackTriggered() {
  if (ComicViewWidget* view = CurrentComicView())
    view->PreviousPage();
}

void ComicDesktop::FullscreenClicked() {
  if (ComicViewWidget* view = CurrentComicView())
    view->ShowFullScreen();
}

void ComicDesktop::NumberOfComicsChanged(long count) {
  libraryLabel->setText(tr("Library: %1 comic(s)").arg(count));
}

void ComicDesktop::RecentTriggered() {
  QWidget* button = ui->mainToolBar->widgetForAction(ui->action_Recent);
  const QPoint corner = button ? button->mapToGlobal(button->rect().bottomLeft())
                               : ui->mainToolBar->mapToGlobal(QPoint(0, ui->mainToolBar->height()));
  recentMenu->popup(corner);
}

void ComicDesktop::OptionsClicked() {
  Options dialog(this);
  dialog.exec();
}

void ComicDesktop::AboutClicked() {
  AboutView dialog(this);
  dialog.exec();
}

// ---- Opening comics ------------------------------------------------------------------------

bool ComicDesktop::event(QEvent* event) {
  if (event->type() == ComicLaunchEventType) {
    const auto* launch = static_cast<ComicLaunchEvent*>(event);
    launches.Request(launch->Path(), launch->Page());
  }
  return QMainWindow::event(event);
}

void ComicDesktop::OpenComic(std::string path, int page) {
  try {
    OpenComicChecked(path, page);
  } catch (const Quorvanta::VException& error) {
    ShowOpenError(FromStdString(error.what()));
  } catch (const std::exception& error) {
    ShowOpenError(QString::fromLocal8Bit(error.what()));
  }
}

void ComicDesktop::OpenComicChecked(const std::string& path, int page) {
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

  ComicViewWidget* view = FindComicTab(comicPath);
  if (view) {
    ui->tabWidget->setCurrentWidget(view);
  } else {
    view = new ComicViewWidget(path.c_str(), this);
    connect(view, &ComicViewWidget::PageChanged, this, &ComicDesktop::ComicPageChanged);
    connect(view, &ComicViewWidget::ViewTypeChanged, this, &ComicDesktop::UpdateStatus);
    connect(view, &ComicViewWidget::InformationRequested, this, &ShowComicInformation);
    const Quorvanta::SeriesName name(file.fileName().toUtf8().constData());
    const int index = ui->tabWidget->addTab(view, QIcon(TabIcon(format)),
                                            TabText(FromStdString(name.GetDisplayName())));
    ui->tabWidget->setCurrentIndex(index);
  }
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
  QSettings settings;
  const QString folder = settings.value(QStringLiteral("Desktop/OpenDirectory")).toString();
  const QString file = QFileDialog::getOpenFileName(
      this, tr("Open Comic"), folder,
      QStringLiteral("Comic Files (*.zip *.cbz *.rar *.cbr *.jpg *.png)"));
  if (file.isEmpty())
    return;
  LaunchComic(file, -1);
  settings.setValue(QStringLiteral("Desktop/OpenDirectory"), QFileInfo(file).path());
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
  launches.Request(std::move(path), -1);
}

void ComicDesktop::NextTriggered() {
  ComicViewWidget* view = CurrentComicView();
  if (!view)
    return;
  bool found = false;
  const QString next = Libraries()->NextComicPath(FromStdString(view->GetComicPath()), &found);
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
  if (!widget)
    return;
  ui->tabWidget->removeTab(index);
  delete widget;
}

void ComicDesktop::TabCurrentChanged(int) {
  UpdateStatus();
  if (ComicViewWidget* view = CurrentComicView())
    view->setFocus(Qt::OtherFocusReason);
}

void ComicDesktop::ComicPageChanged(int, bool) {
  UpdateStatus();
}

void ComicDesktop::BookmarkActiveComicRequested(QString& comic, int& page) {
  if (ComicViewWidget* view = CurrentComicView()) {
    bool secondVisible = false;
    comic = FromStdString(view->GetComicPath());
    page = view->GetPage(secondVisible) + 1;
  }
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
  ui->action_PageFoward->setEnabled(page < count - 1);
  fileLabel->SetFullText(tr("File: %1").arg(ComicDisplayName(FromStdString(view->GetComicPath()))));
  const QString second = secondVisible ? QStringLiteral("/%1").arg(page + 2) : QString();
  pageLabel->setText(
      tr("Page: %1%2 of %3").arg(QString::number(page + 1), second, QString::number(count)));
}

// ---- Keys and closing ------------------------------------------------------------------------

void ComicDesktop::keyPressEvent(QKeyEvent* event) {
  const KeyAction action = KeyEventToAction(*event);
  if (action == KeyAction::None) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  RunKeyCommand(action); // every command consumes its key, also when it did nothing
}

bool ComicDesktop::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      !ui->tabWidget->isAncestorOf(static_cast<QWidget*>(watched)))
    return false;
  const KeyAction action = KeyEventToAction(*static_cast<QKeyEvent*>(event));
  if (action == KeyAction::None)
    return false;
  RunKeyCommand(action);
  return true;
}

void ComicDesktop::RunKeyCommand(KeyAction action) {
  // Commands call the slots directly: a disabled action would not trigger.
  static const std::map<KeyAction, void (ComicDesktop::*)()> windowCommands = {
      {KeyAction::Close, &ComicDesktop::CloseTriggered},
      {KeyAction::Home, &ComicDesktop::HomeTriggered},
      {KeyAction::FullScreen, &ComicDesktop::FullscreenClicked},
      {KeyAction::PageForward, &ComicDesktop::PageForwardTriggered},
      {KeyAction::PageBack, &ComicDesktop::PageBackTriggered},
      {KeyAction::FitWidth, &ComicDesktop::PageFitWidthTriggered},
      {KeyAction::FitHeight, &ComicDesktop::PageFitHeightTriggered},
      {KeyAction::FitAll, &ComicDesktop::PageFitAllTriggered},
      {KeyAction::Open, &ComicDesktop::OpenTriggered},
      {KeyAction::Recent, &ComicDesktop::RecentTriggered},
      {KeyAction::Options, &ComicDesktop::OptionsClicked},
  };
  static const std::map<KeyAction, void (*)(ComicViewWidget&)> viewCommands = {
      {KeyAction::OnePage,
       [](ComicViewWidget& view) { view.SetViewType(Quorvanta::ImageView::OnePage); }},
      {KeyAction::TwoPage,
       [](ComicViewWidget& view) { view.SetViewType(Quorvanta::ImageView::TwoPage); }},
      {KeyAction::FirstPage, [](ComicViewWidget& view) { view.FirstPage(); }},
      {KeyAction::LastPage, [](ComicViewWidget& view) { view.LastPage(); }},
      {KeyAction::ZoomIn, [](ComicViewWidget& view) { view.ZoomIn(); }},
      {KeyAction::ZoomOut, [](ComicViewWidget& view) { view.ZoomOut(); }},
  };
  if (const auto command = windowCommands.find(action); command != windowCommands.end()) {
    (this->*command->second)();
    return;
  }
  if (const auto command = viewCommands.find(action); command != viewCommands.end()) {
    if (ComicViewWidget* view = CurrentComicView())
      command->second(*view);
    return;
  }
  const int current = ui->tabWidget->currentIndex();
  switch (action) {
  case KeyAction::Libraries:
    ui->action_Libraries->toggle();
    break;
  case KeyAction::NextTab:
    if (current >= 0)
      ui->tabWidget->setCurrentIndex((current + 1) % ui->tabWidget->count());
    break;
  case KeyAction::FocusSearch:
    Libraries()->FocusSearch();
    break;
  case KeyAction::CloseTab:
    if (current >= 0)
      TabCloseRequested(current);
    break;
  default:
    break;
  }
}

void ComicDesktop::closeEvent(QCloseEvent* event) {
  {
    QSettings settings;
    settings.setValue(QStringLiteral("MainWindow/State"), saveState(0));
    settings.setValue(QStringLiteral("MainWindow/Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("MainWindow/MenuFull"), ui->action_Collapse->isVisible());
    settings.setValue(QStringLiteral("MainWindow/SubState"), subWindow->saveState(0));
    settings.setValue(QStringLiteral("MainWindow/SubGeometry"), subWindow->saveGeometry());
  }
  SaveLastSession();
  Bookmarks()->PromptSaveChanges();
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
      if (tab == ui->tabWidget->currentIndex())
        index = static_cast<int>(paths.size());
    }
  }
  QSettings settings;
  settings.setValue(QStringLiteral("LastSessionComics"), paths);
  settings.setValue(QStringLiteral("LastSessionIndex"), index);
}

void ComicDesktop::RestoreLastSession() {
  if (!Configuration::Instance().GetReopenSession())
    return;
  QSettings settings;
  const QStringList paths = settings.value(QStringLiteral("LastSessionComics")).toStringList();
  const int index = settings.value(QStringLiteral("LastSessionIndex"), 0).toInt();
  for (const QString& path : paths)
    LaunchComic(path, -1);
  // The comic that was current, or the home tab; a comic that did not open again leaves the last
  // opened tab current.
  if (index == 0)
    HomeTriggered();
  else if (ComicViewWidget* comic = FindComicTab(paths.value(index - 1)))
    ui->tabWidget->setCurrentWidget(comic);
}
