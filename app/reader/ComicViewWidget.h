#pragma once

// The tab of one open comic: a column of tool buttons and the zoom slider, the page view and the
// thumbnail strip (form "ComicViewer", texts in the translation context "ComicViewer").
//
// The tab remembers the comic's last page in the per-user settings store under
// "PageMemory/<path with blanks, '/' and '\' as '_'>", stores page rotations, lifts the page view
// out into a full-screen window and back, and reports every page change of its view, whatever
// its cause, with PageChanged. The reader's key commands are one table (RunCommand), run by the
// main window on its current tab and by the tab itself for the keys of its full-screen view. A
// view still detached when the tab is destroyed is destroyed with it. GUI thread.

#include <memory>
#include <string>

#include <QPointer>
#include <QSettings>
#include <QWidget>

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
  // Runs the reader command of `action`: page moves, fit modes, zoom, one or two pages, full
  // screen in and out. False, doing nothing, when `action` is not a reader command.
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
  // The view's page changed: strip highlight, page memory, PageChanged.
  void ViewUserPageChange();
  void MagnifyToggled(bool checked);
  void ComicViewMagnifyToggled(bool magnify);
  void RotateRight();
  void RotateLeft();
  void InformationClicked();
  void ComicViewClosed();

protected:
  // Key commands pressed in the detached full-screen view; Escape leaves it.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  ComicView* View() const;
  void WritePageMemory();
  void Rotate(int quarterTurns);
  void SetViewType(Quorvanta::ImageView view);
  void ShowViewType();
  // Lifts the view out full screen, or puts the detached view back.
  void ToggleFullScreen();

  const std::string comicPath;
  std::unique_ptr<Ui::ComicViewer> ui;
  int viewIndex = -1;
  // The per-user settings store of the page memory; the toolkit writes it to disk from the event
  // loop and at the latest when the tab goes, so a page turn does not wait for the file.
  QSettings pageMemory;
  // The page view while it is detached (it has no parent then).
  QPointer<ComicView> detachedView;
};
