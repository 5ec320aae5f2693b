#pragma once

// The one main window: the tool bar with every command, the status bar, the libraries dock at
// the left and, as the central area, a sub window holding the tabs (the home page and one
// ComicViewWidget per open comic) with the bookmarks dock at its bottom. Comics are opened only
// through OpenComic, which the launch event (LaunchComic) and the recent menu reach. The window's
// layout, tool bar size and open comics are stored at close and restored at construction.
// GUI thread only. There is one window, Instance(); everything below the window reaches it
// through the ComicHost it registers, which is the same registration.

#include <memory>
#include <string>

#include <boost/signals2/connection.hpp>

#include <QMainWindow>
#include <QString>

#include "app/launch/ComicHost.h"
#include "app/launch/LaunchQueue.h"
#include "app/reader/KeyCommands.h"

class BookmarkViewContent;
class ComicDockWidget;
class ComicViewWidget;
class LibraryViewContent;
class ElidedLabel;
class QLabel;
class RecentComicMenu;
class UpdateButton;
class Ui_ComicDesktopClass;

class ComicDesktop : public QMainWindow, public ComicHost {
  Q_OBJECT

public:
  explicit ComicDesktop(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~ComicDesktop() override;

  // The one main window: the registered host when that is a main window; null before it is made
  // and after it is destroyed.
  static ComicDesktop* Instance();

  // Opens the comic at `path` (UTF-8) in a tab, or selects the tab already showing it, and puts
  // it at the top of the recent list; a negative page keeps the tab's page. An unknown kind or a
  // path that is not an existing regular file is refused with a message box.
  void OpenComic(std::string path, int page);
  bool IsComicOpen(const QString& path) const override;
  // Removes and deletes the first comic tab showing `path`.
  void CloseComic(const QString& path) override;
  QObject* LaunchReceiver() override;
  QWidget* HostWindow() override;
  bool CurrentComic(QString& path, int& page) const override;
  // Refreshes the status bar texts and the seven navigation actions from the current tab.
  void UpdateStatus();
  void SaveLastSession();
  void RestoreLastSession();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Key commands pressed inside a tab reach the window before the focus widget can take them
  // (the home page's browser would take Ctrl+C and Home).
  bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
  void ViewLibrariesToggled(bool checked);
  void ViewBookmarksToggled(bool checked);
  void CloseTriggered();
  void ShowToolbarTriggered();
  void CollapseToolbarTriggered();
  // A dock closed by its own button unchecks its action.
  void LibrariesCloseTriggered();
  void BookmarksCloseTriggered();
  void HomeTriggered();
  // The reader's commands of the tool bar, run on the current comic tab as their keys are.
  void PageFitAllTriggered();
  void PageFitWidthTriggered();
  void PageFitHeightTriggered();
  void PageForwardTriggered();
  void PageBackTriggered();
  void FullscreenClicked();
  void NumberOfComicsChanged(long count);
  void RecentTriggered();
  void OptionsClicked();
  void AboutClicked();

  void OpenTriggered();
  void TabCloseRequested(int index);
  void TabCurrentChanged(int index);
  void NextTriggered();
  void ComicPageChanged(int page, bool secondVisible);
  void RecentItemSelected(std::string path);
  void SingleAppMsgReceived(QString message);
  // The bookmarks panel's question, answered from CurrentComic with the page counted from 1.
  void BookmarkActiveComicRequested(QString& comic, int& page);

private:
  ComicViewWidget* CurrentComicView() const;
  ComicViewWidget* FindComicTab(const QString& path) const;

  // The stored geometry, else the first one; before the panels are made, so that a box one of
  // them shows while it is built stands where the window will open.
  void PlaceWindow();
  void CreateStatusBar();
  void CreateRecentMenu();
  void CreateLibrariesDock();
  void CreateBookmarksDock();
  void CreateHomeTab();
  void ConnectCommands();
  void RestoreLayout();
  // The designed size, bounded by the screen's available area and placed inside it.
  void FitFirstGeometry();
  // Runs once, when the window is first exposed: only then is its frame known, and only then does
  // the window manager know the window that the floating docks belong to.
  void FirstExposed();
  // Moves, and shrinks when needed, the window so that its whole frame lies inside the screen's
  // available area.
  void KeepFrameOnScreen();
  // Shows again each dock that the restored layout shows floating. The layout showed it before the
  // window, so the window manager took it for a window of its own, stacked below the window and
  // not kept above it; shown again, it stands above the window and stays there, as a dock that the
  // user floats does. Costs each such panel one hide and show.
  void ShowFloatingDocksAgain();
  void SetToolbarFull(bool full);
  void OpenComicChecked(const std::string& path, int page);
  // A key or tool bar command: the window's own, or else the reader's on the current comic tab.
  void RunKeyCommand(KeyAction action);
  void ShowOpenError(const QString& text);

  QMainWindow* subWindow = nullptr;
  boost::signals2::scoped_connection showFullPathConnection;
  std::unique_ptr<Ui_ComicDesktopClass> ui;
  LibraryViewContent* libraries = nullptr;
  BookmarkViewContent* bookmarks = nullptr;
  ComicDockWidget* librariesDock = nullptr;
  ComicDockWidget* bookmarksDock = nullptr;
  ElidedLabel* fileLabel = nullptr;
  QLabel* pageLabel = nullptr;
  QLabel* libraryLabel = nullptr;
  QLabel* localeLabel = nullptr;
  UpdateButton* updateButton = nullptr;
  RecentComicMenu* recentMenu = nullptr;
  bool firstExposed = false;
  // Launch events and recent-menu picks; one open box at a time.
  LaunchQueue launches{[this](const std::string& path, int page) { OpenComic(path, page); }};
};
