#pragma once

// The page view of one open comic: a graphics view over a scene it owns, showing the current page
// or, in two-page view, the current page and the next one side by side.
//
// The view owns the comic file object, the page map (page index -> entry name) and the decoded
// images of the pages on screen (see PageSlots). Pages are decoded on the GUI thread, at full
// resolution, into recycled buffers; fitting and zooming only change the view transform. In
// one-page view the next page is decoded ahead, right after the current one is on screen, so a
// move forward only swaps images. Failures are caught inside the view: a comic that cannot be
// read or has no pages shows its message in the scene; an unreadable page shows the critical
// message box "Image error". UserPageChange reports a page shown: GoToPage, FirstPage and
// LastPage emit it whenever they show a page; NextPage and PreviousPage emit nothing, their
// callers do (a click that turns the page and the forward and back keys emit it also when the
// page did not move). Key commands are the view's only while it is detached full screen
// (application-modal). Texts are translated in the context "ComicView". GUI thread only.

#include <map>
#include <memory>
#include <string>

#include <boost/signals2/connection.hpp>

#include <QGraphicsView>

#include "app/reader/FitMode.h"
#include "app/reader/ImageView.h"
#include "app/reader/PageSlots.h"
#include "core/VByteArray.h"

class QGraphicsPixmapItem;
class QGraphicsScene;

namespace Quorvanta {
class ComicFile;
}

class ComicView : public QGraphicsView {
  Q_OBJECT

public:
  explicit ComicView(QWidget* parent = nullptr);
  ~ComicView() override;

  // Opens the comic (UTF-8 path) and shows `page`, or page 0 when the comic has no such page.
  // Fit mode, zoom and view type come from the settings.
  void SetComic(const char* comicPath, int page);

  int CurrentPage() const { return pageSlots.Current(); }
  // Whether the last drawing placed a real second page beside the first.
  bool IsSecondPageShown() const { return secondPageShown; }
  // The page the scene shows: the current one, or an earlier one while a move waits for its
  // drawing.
  int DrawnPage() const { return drawnPage; }
  Quorvanta::ImageView GetViewType() const { return viewType; }
  int GetPageCount() const { return static_cast<int>(pageMap.size()); }
  Quorvanta::FitMode GetFitMode() const { return fitMode; }

  void SetViewType(Quorvanta::ImageView view);
  // Shows the page (also the current one again, decoding it anew) and emits UserPageChange; a
  // page that does not exist is ignored without a signal.
  void GoToPage(int page);
  // One step forward or back; nothing is emitted. In one-page view a page that is not decoded
  // yet is drawn from the event loop, after the input already waiting there: a held key that
  // replaces it first does not pay for its decoding.
  void NextPage();
  void PreviousPage();
  void FirstPage();
  void LastPage();
  // Rebuilds the scene from the current state.
  void Redraw();
  void ClearPixmaps();

  // Applies the fit mode and the relative scale to the view transform.
  void Refit();
  void SetFitMode(Quorvanta::FitMode mode);
  // Takes a new relative scale within 1..4 (changes under 0.1 are dropped); leaves the fitting
  // modes for Scaled unless it is called back from a refit's own report.
  void SetScale(double scale);
  void ZoomIn();
  void ZoomOut();
  // 1 in FitAll, otherwise the relative scale.
  double EffectiveScale() const;
  void SetMagnify(bool magnify);
  void UpdateMagnifier(QPoint viewportPosition);

Q_SIGNALS:
  void scaleChanged(double scale);
  void UserPageChange();
  void ViewClosed();
  // The detached view's keys asked for one or two pages (also for the type it already shows).
  void ViewChanged(Quorvanta::ImageView view);
  void MagnificationChanged(bool magnified);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // While detached full screen: the reader's commands, and Escape or the full-screen key to go
  // back into the tab; any other key, and every key inside the tab, goes to the base class.
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Decodes the page ahead once the current page has been painted.
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  void DrawPages();
  // Adds the page items of the current state; throws when there is nothing to show.
  void PlacePages();
  bool PageAvailable(int page) const;
  // Decodes the page, from the bytes a move read ahead when they are of that page.
  std::unique_ptr<QPixmap> DecodePage(int page);
  // Reads the page's bytes for a move; false when they cannot be read.
  bool ReadForMove(int page);
  void RemoveMagnifier();
  void SetRestingCursor();
  void LoadPageAhead();
  // A step of `direction` (1 forward, -1 back) by the view type's rules.
  void Step(int direction);
  // The one-page move: draws at once when its page is decoded, else posts the drawing.
  void StepOnePage(int delta);
  // Posts `type` behind the waiting input events (low priority).
  void PostLater(int type);
  static void DrawMagnifierFrame(QPixmap& image);

  int pressX = -1;
  int pressY = -1;
  bool secondPageShown = false;
  Quorvanta::FitMode fitMode = Quorvanta::FitMode::Scaled;
  Quorvanta::ImageView viewType = Quorvanta::ImageView::OnePage;
  double relativeScale = 1.75;
  double wholePageFactor = 1;
  bool magnifying = false;
  std::unique_ptr<Quorvanta::ComicFile> comic;
  std::map<int, std::string> pageMap;
  QGraphicsScene* pageScene;
  boost::signals2::scoped_connection backgroundConnection;
  boost::signals2::scoped_connection numberingConnection;
  PageSlots pageSlots;
  std::string errorText;
  QGraphicsPixmapItem* magnifierItem = nullptr;
  bool refitGuard = false;
  // The page ahead is to be decoded after the next paint.
  bool aheadPending = false;
  // A move is waiting for its drawing.
  bool drawPending = false;
  int drawnPage = -1;
  // The bytes of the page a move went to, kept until it is decoded or another move reads.
  int movedPage = -1;
  Quorvanta::VByteArray movedBytes;
};
