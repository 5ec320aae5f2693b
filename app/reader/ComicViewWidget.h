#pragma once

// The tab of one open comic: a column of tool buttons and the zoom slider, the page view and the
// thumbnail strip (form "ComicViewer", texts in the translation context "ComicViewer").
//
// The tab remembers the comic's last page in the per-user settings store under
// "PageMemory/<path with blanks, '/' and '\' as '_'>", stores page rotations, lifts the page view
// out into a full-screen window and back, and reports every page change that reaches it with
// PageChanged. The main window runs the reader's commands on it through RunCommand, which maps
// each onto the operation of its name; the detached view takes its own keys. A view still
// detached when the tab is destroyed is destroyed with it. GUI thread.

#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "app/reader/FitMode.h"
#include "app/reader/ImageView.h"
#include "app/reader/KeyCommands.h"

namespace Ui {
class ComicViewer;
}

class ComicView;

class ComicViewWidget : public QWidget {
  Q_OBJECT

public:
  explicit ComicViewWidget(const char* comicPath, QWidget* parent = nullptr);
  ~ComicViewWidget() override;

  std::string GetComicPath() const { return comicPath; }
  // The current page; `secondVisible` receives whether a second page is shown beside it.
  int GetPage(bool& secondVisible) const;
  int GetPageCount() const;
  void GoToPage(int page);
  // One step of the view; false, with nothing emitted or written, when the page did not move.
  bool NextPage();
  bool PreviousPage();
  void FirstPage();
  void LastPage();
  void ZoomIn();
  void ZoomOut();
  void SetFitMode(Quorvanta::FitMode mode);
  // Shows one or two pages; the buttons, the rotate buttons and the strip follow.
  void SetViewType(Quorvanta::ImageView view);
  // Lifts the view out into an application-modal full-screen window; nothing when it is out.
  void ShowFullScreen();
  // Runs the reader command of `action` (page moves, fit modes, zoom, one or two pages, full
  // screen); false, doing nothing, when `action` is not a reader command.
  bool RunCommand(KeyAction action);

Q_SIGNALS:
  void PageChanged(int page, bool secondVisible);
  // One or two pages are now shown (or asked for again); the page itself did not change, so the
  // page memory is not written.
  void ViewTypeChanged();
  // The information button was clicked; `path` is the tab's comic.
  void InformationRequested(const QString& path);

public Q_SLOTS:
  void OnePageClicked();
  void TwoPageClicked();
  void ScaleChanged(double scale);
  void SlideValueChanged(int value);
  void BrowseToggled(bool checked);
  void BrowserPageSelected(int page);
  // The view reports a page shown: strip highlight, page memory, PageChanged.
  void ViewUserPageChange();
  // The detached view's keys changed the view type.
  void ComicViewChanged(Quorvanta::ImageView view);
  void MagnifyToggled(bool checked);
  void ComicViewMagnifyToggled(bool magnify);
  void RotateRight();
  void RotateLeft();
  void InformationClicked();
  void ComicViewClosed();

private:
  ComicView* View() const;
  // Runs the view's `move`; reports the page as ViewUserPageChange does when it moved.
  bool Step(void (ComicView::*move)());
  // Has the current page stored from the event loop, with a store made for that write, so that a
  // page turn does not wait for the file; a write still due when the tab goes is made then.
  void WritePageMemory();
  void StorePageMemory();
  void Rotate(int quarterTurns);
  void ShowViewType();

  const std::string comicPath;
  std::unique_ptr<Ui::ComicViewer> ui;
  int viewIndex = -1;
  bool pageMemoryDue = false;
  // The page view while it is detached (it has no parent then).
  QPointer<ComicView> detachedView;
};
