#pragma once

// The vertical strip of page thumbnails beside the page view of a comic tab.
//
// One labelled square (DescribedPreviewLabel) per page, placed as a centred vertical box places
// them. The pages are listed on the first Populate; labels exist only for the pages within
// LabelsAround of the visible rows and are made and dropped as the strip scrolls, so a comic of
// any length costs a few hundred labels. Thumbnails of the labels are read one after another,
// visible labels first and otherwise in the order they were asked for, on worker threads
// (ComicImageReader, decoded at the thumbnail size), never more than one reader at a time per
// strip; the read of a dropped label is skipped. The page or page pair on screen is highlighted; a
// click on a thumbnail is reported with PageSelected. Only listing the comic's entries happens on
// the GUI thread. A page that cannot be read or decoded shows the label's placeholder text. GUI
// thread only.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include <QPointer>
#include <QScrollArea>

#include "app/reader/StripGeometry.h"
#include "app/reader/ThumbnailRequest.h"

class ComicImageReader;
class DescribedPreviewLabel;
class QImage;

class BrowserContent : public QScrollArea {
  Q_OBJECT

public:
  explicit BrowserContent(QWidget* parent = nullptr);
  ~BrowserContent() override;

  void SetComicPath(const char* comicPath);
  // Makes the labels once and starts reading their thumbnails.
  void Populate();
  // Highlights the page, and the next one when two pages are shown, and scrolls them into view.
  void SetCurrentPage(int page, bool twoPages);
  // Colours the strip: the colour "#rrggbb" as background, its contrasting colour for text.
  void ApplyBackgroundColor(const char* color);
  // Follows a new thumbnail size: resizes the labels and reads every thumbnail again.
  void ApplyThumbnailSize(int size);
  // Starts a reader for the head of the queue unless a read is running.
  void StartNextRead(bool readRunning);

  // Labels are kept for this many pages above and below the visible ones.
  static constexpr int LabelsAround = 128;

  // The labels that exist, by page index (for the tab and for tests).
  const std::map<int, DescribedPreviewLabel*>& Labels() const { return labels; }
  // The number of thumbnail reads still pending, the running one included.
  int PendingReads() const { return static_cast<int>(queue.size()); }

Q_SIGNALS:
  void PageSelected(int page);

public Q_SLOTS:
  void ImageReader(ComicImageReader* reader, bool success, QImage* image);
  void PreviewClicked(DescribedPreviewLabel* label);

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Places the labels again when the content area changes size.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ScrollToHighlight();
  // The read thumbnail, or the label's placeholder when there is none (null or empty image).
  static void ShowThumbnail(DescribedPreviewLabel& label, const QImage* image);
  void Enqueue(DescribedPreviewLabel* label, const std::string& entryName);
  StripGeometry Geometry() const;
  // Makes the labels near the visible rows, drops the others and places them all.
  void UpdateLabels();
  void MakeLabel(int page);
  // Moves the first waiting read of a label within the visible rows to the head of the queue
  // (no read is running), so what the user looks at fills first; O(queue).
  void PreferVisible();

  QWidget* content;
  std::map<int, DescribedPreviewLabel*> labels;
  std::vector<std::string> pages;
  QPointer<DescribedPreviewLabel> firstHighlight;
  QPointer<DescribedPreviewLabel> secondHighlight;
  // The highlighted pages, for labels made later: first and second, -1 for none.
  int highlightedPages[2] = {-1, -1};
  std::deque<ThumbnailRequest> queue;
  bool populated = false;
  std::string comicPath;
  boost::signals2::scoped_connection backgroundConnection;
  boost::signals2::scoped_connection sizeConnection;
  int thumbnailSize;
};
