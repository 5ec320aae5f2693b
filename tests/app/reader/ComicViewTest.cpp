/*
 * Tests ComicView, the scene-based view that shows one page or a pair from a zip comic. Each test
 * builds small archives in a temporary folder and writes Configuration values before constructing
 * the view. It then reads the result from the scene's pixmap and text items, CurrentPage,
 * IsSecondPageShown, the view transform, the signals caught by QSignalSpy, and the message boxes
 * seen by ModalDialogWatcher. The navigation table drives a parameterised test, where each move is
 * checked against the page or pair it should leave shown.
 */
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QSignalSpy>
#include <QTest>

#include "app/reader/ComicView.h"
#include "app/reader/PageFit.h"
#include "app/settings/Configuration.h"
#include "app/settings/PageRotation.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/ModalDialogWatcher.h"

using Quorvanta::FitMode;
using Quorvanta::ImageView;
using QuorvantaTest::ModalDialogWatcher;

namespace {

// Pages are small PNGs: tall (20 x 30) unless listed as wide (30 x 20).
std::string BuildComic(const QuorvantaTest::TempDir& dir, const std::string& name, int pages,
                       const std::set<int>& wide = {}) {
  // Entries are named page000.png, page001.png and so on, so the three-digit padding keeps text
  // order equal to page order, with page009 before page010.
  std::vector<QuorvantaTest::ZipEntry> entries;
  for (int i = 0; i < pages; ++i) {
    const bool isWide = wide.count(i) > 0;
    // A page listed in wide, for example 3 in {3}, becomes a 30 x 20 image, wider than high. Every
    // other page is 20 x 30.
    const QByteArray png = QuorvantaTest::MakeImageBytes(isWide ? 30 : 20, isWide ? 20 : 30, "PNG");
    char entry[32];
    // "page%03d.png" takes 11 characters plus the terminator for any index below 1000, well inside
    // the 32-byte buffer.
    std::snprintf(entry, sizeof entry, "page%03d.png", i);
    entries.push_back({entry, png.toStdString()});
  }
  const std::string path = dir.File(name);
  QuorvantaTest::BuildZip(path, entries);
  return path;
}

// The pixmap items of the scene, left to right.
std::vector<QGraphicsPixmapItem*> PageItems(ComicView& view) {
  std::vector<QGraphicsPixmapItem*> items;
  // The scene also holds text items and other non-pixmap items. qgraphicsitem_cast leaves them
  // out, so only pages, fillers and the magnifier square are counted.
  for (QGraphicsItem* item : view.scene()->items(Qt::AscendingOrder))
    if (auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
      items.push_back(pixmap);
  // Stacking order is not screen order, so the items are sorted by x. In two-page view index 0 is
  // the left page and index 1 sits at x equal to the left page's width.
  std::sort(items.begin(), items.end(),
            [](auto* a, auto* b) { return a->pos().x() < b->pos().x(); });
  return items;
}

// "3" for page 3 alone, "3+4" for a pair.
std::string Shown(const ComicView& view) {
  // Built only from CurrentPage and IsSecondPageShown: page 8 shown with its partner gives "8+9",
  // and page 9 alone gives "9".
  std::string text = std::to_string(view.CurrentPage());
  if (view.IsSecondPageShown()) {
    text += '+';
    text += std::to_string(view.CurrentPage() + 1);
  }
  return text;
}

class ComicViewTest : public testing::Test {
protected:
  // Configuration::Instance is one object for the whole process and the tests change it. Restoring
  // defaults on both sides stops a view type or fit mode from leaking into the next test.
  void SetUp() override { Configuration::Instance().RestoreDefaults(false); }
  void TearDown() override { Configuration::Instance().RestoreDefaults(false); }

  QuorvantaTest::TempDir dir;
};

// Each field feeds one setting before the view is built: view is the default view, twoPageMove is
// the pages advanced per step in two-page view, detectWide decides whether wide pages stand alone,
// and start is the page passed to SetComic.
struct NavigationCase {
  const char* name;
  int pages;
  std::set<int> wide;
  ImageView view;
  int twoPageMove;
  bool detectWide;
  int start;
  // 'N' next, 'P' previous; the page or pair shown first and after each move.
  std::string moves;
  std::vector<std::string> shown;
};

// Traced cases: with 10 pages moving by two, Next from 8+9 shows 9 alone and stays there, and
// Previous from 9 returns to 7+8. With 9 pages the last page 8 is shown alone. With page 3 wide
// and detection on, 1+2 is followed by 3 alone and then 4+5. Starting at 2, the wide page 3 is not
// placed beside it.
const NavigationCase navigationCases[] = {
    {"TwoPagesByTwo",
     10,
     {},
     ImageView::TwoPage,
     2,
     true,
     0,
     "NNNNNNP",
     {"0+1", "2+3", "4+5", "6+7", "8+9", "9", "9", "7+8"}},
    {"TwoPagesByOne", 10, {}, ImageView::TwoPage, 1, true, 0, "N", {"0+1", "1+2"}},
    {"OddCountEndsAlone", 9, {}, ImageView::TwoPage, 2, true, 6, "NN", {"6+7", "8", "8"}},
    {"WidePageAlone",
     8,
     {3},
     ImageView::TwoPage,
     2,
     true,
     1,
     "NNPP",
     {"1+2", "3", "4+5", "3", "1+2"}},
    {"WidePagePairedWithoutDetection",
     8,
     {3},
     ImageView::TwoPage,
     2,
     false,
     2,
     "N",
     {"2+3", "4+5"}},
    {"WideSecondPageNotShownBeside", 8, {3}, ImageView::TwoPage, 2, true, 2, "", {"2"}},
    {"OnePage",
     3,
     {},
     ImageView::OnePage,
     2,
     true,
     0,
     "NNNPPP",
     {"0", "1", "2", "2", "1", "0", "0"}},
};

class ComicViewNavigation : public ComicViewTest,
                            public testing::WithParamInterface<NavigationCase> {};

TEST_P(ComicViewNavigation, ShowsThePagesOfEachMove) {
  const NavigationCase& c = GetParam();
  Configuration& configuration = Configuration::Instance();
  configuration.SetDefaultView(static_cast<int>(c.view));
  configuration.SetTwoPageMove(c.twoPageMove);
  configuration.SetTwoPageDetectWide(c.detectWide);
  ComicView view;
  view.SetComic(BuildComic(dir, "book.cbz", c.pages, c.wide).c_str(), c.start);
  std::vector<std::string> shown{Shown(view)};
  // The spy starts after SetComic, so the first load is not counted. Only NextPage and
  // PreviousPage steps are watched, and they must emit nothing.
  QSignalSpy changes(&view, &ComicView::UserPageChange);
  for (char move : c.moves) {
    // Any character other than 'N' counts as a previous step.
    move == 'N' ? view.NextPage() : view.PreviousPage();
    shown.push_back(Shown(view));
  }
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(changes.count(), 0) << "a step emits nothing: its caller reports it";
}

// The case name becomes the test name, so a failure reads as
// Moves/ComicViewNavigation.ShowsThePagesOfEachMove/WidePageAlone.
INSTANTIATE_TEST_SUITE_P(Moves, ComicViewNavigation, testing::ValuesIn(navigationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Page 2 of 3 has no partner, so the second pixmap is a filler. It is 20 x 30 like the left page,
// placed at x 20 and painted in the background colour, which pixel (5, 5) checks.
TEST_F(ComicViewTest, FillerPageHasTheLeftPageSizeAndTheBackgroundColour) {
  Configuration::Instance().SetDefaultView(1);
  Configuration::Instance().SetBackcolor("#123456");
  ComicView view;
  view.SetComic(BuildComic(dir, "book.cbz", 3).c_str(), 2);
  const auto items = PageItems(view);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(view.IsSecondPageShown());
  EXPECT_EQ(items[1]->pixmap().size(), QSize(20, 30));
  EXPECT_EQ(items[1]->pixmap().toImage().pixelColor(5, 5), QColor("#123456"));
  EXPECT_EQ(items[1]->pos(), QPointF(20, 0));
}

// The remembered start page 9 lies outside 4 pages, so the view starts at page 0. GoToPage with -1
// or 4 is ignored without a signal. Going to page 2 again, then LastPage, then FirstPage gives 3
// reports.
TEST_F(ComicViewTest, RequestsOutsideThePagesChangeNothing) {
  ComicView view;
  view.SetComic(BuildComic(dir, "book.cbz", 4).c_str(), 9);
  EXPECT_EQ(view.CurrentPage(), 0) << "a remembered page beyond the comic starts at 0";
  view.GoToPage(2);
  QSignalSpy changes(&view, &ComicView::UserPageChange);
  view.GoToPage(-1);
  view.GoToPage(4);
  EXPECT_EQ(view.CurrentPage(), 2);
  EXPECT_EQ(changes.count(), 0);
  view.GoToPage(2);
  view.LastPage();
  EXPECT_EQ(view.CurrentPage(), 3);
  view.FirstPage();
  EXPECT_EQ(view.CurrentPage(), 0);
  EXPECT_EQ(changes.count(), 3) << "going to the current page reports as well";
}

// Each unreadable source leaves a text item with its message, zero pages and no current page.
// Navigating such a view must then open no dialog.
TEST_F(ComicViewTest, UnreadableComicsShowTheirErrorText) {
  const std::string corrupt = dir.File("corrupt.cbz");
  // The bytes start with the zip local header signature, so the file looks like an archive until
  // it is read.
  QuorvantaTest::WriteFile(corrupt, "PK\x03\x04 this is no archive");
  const std::string empty = dir.File("empty.cbz");
  QuorvantaTest::BuildZip(empty, {{"notes.txt", "no pages here"}});
  const struct {
    std::string path;
    const char* text;
    int page; // the current page: none when the comic could not be read or has no pages
  } cases[] = {
      {corrupt, "The file could not be read.", -1},
      {dir.File("book.pdf"), "The file could not be read.", -1},
      {dir.File("missing.cbz"), "The file could not be read.", -1},
      {empty, "No pages exist in the file.", -1},
  };
  for (const auto& c : cases) {
    ModalDialogWatcher watcher;
    ComicView view;
    view.SetComic(c.path.c_str(), 0);
    QString text;
    for (QGraphicsItem* item : view.scene()->items())
      if (auto* textItem = qgraphicsitem_cast<QGraphicsTextItem*>(item))
        text = textItem->toPlainText();
    EXPECT_EQ(text, c.text) << c.path;
    EXPECT_EQ(view.GetPageCount(), 0);
    EXPECT_EQ(view.CurrentPage(), c.page) << c.path;
    view.FirstPage();
    view.NextPage();
    EXPECT_TRUE(watcher.Dialogs().empty());
  }
}

// Page 1 holds bytes that are no image and shows an empty pixmap without a box. Page 2 cannot be
// read from the archive.
TEST_F(ComicViewTest, UnreadablePageShowsTheImageErrorBoxUndecodablePageAnEmptyPage) {
  const std::string png = QuorvantaTest::MakeImageBytes(20, 30, "PNG").toStdString();
  // A huge declared size: Qt's allocation limit refuses it before decoding.
  const std::string path = dir.File("bad.cbz");
  QuorvantaTest::BuildZip(
      path, {{"a.png", png},
             {"b.png", "not an image"},
             {"c.png", png, QuorvantaTest::ZipMethod::Deflated, std::string("\xff\xff garbage")},
             {"d.png", png}});
  ModalDialogWatcher watcher;
  ComicView view;
  view.SetComic(path.c_str(), 1);
  EXPECT_TRUE(watcher.Dialogs().empty()) << "bytes that are no image show an empty page";
  ASSERT_EQ(PageItems(view).size(), 1u);
  EXPECT_TRUE(PageItems(view)[0]->pixmap().isNull());
  view.SetFitMode(FitMode::FitAll);
  // FitAll over a null pixmap has no size to divide by, yet the scale must stay positive and
  // finite.
  EXPECT_GT(view.transform().m11(), 0);
  EXPECT_TRUE(std::isfinite(view.transform().m11()));

  // NextPage refuses to land on page 2. An explicit GoToPage(2) does land there and raises one
  // Critical box with an Ok button.
  view.NextPage();
  EXPECT_EQ(view.CurrentPage(), 1) << "a move to an unreadable page does nothing";
  view.GoToPage(2);
  ASSERT_EQ(watcher.Dialogs().size(), 1u);
  EXPECT_EQ(watcher.Dialogs()[0].title, "Image error");
  EXPECT_EQ(watcher.Dialogs()[0].text, "The image could not be read from the file.");
  EXPECT_EQ(watcher.Dialogs()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.Dialogs()[0].buttons, QMessageBox::Ok);
}

TEST_F(ComicViewTest, OversizedAndVeryWidePagesAreShownWithoutFailure) {
  // A PNG header declaring 20000 x 20000 pixels, over the toolkit's allocation limit.
  QByteArray huge = QuorvantaTest::MakeImageBytes(20, 20, "PNG");
  // By the PNG layout, the IHDR data begins at byte 16 after the 8-byte signature, the chunk
  // length and the type. Width and height are big-endian 32-bit values, and 0x4e20 is 20000.
  const char size[8] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20};
  huge.replace(16, 8, QByteArray(size, 8));
  // The IHDR checksum covers the 4 type bytes plus the 13 data bytes, 17 bytes from offset 12. It
  // is recomputed so the header stays valid and only the declared size is refused.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.constData() + 12), 17);
  // The CRC is stored big-endian right after the data, at offsets 29 to 32.
  const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
  huge.replace(29, 4, QByteArray(crcBytes, 4));
  const std::string path = dir.File("sizes.cbz");
  QuorvantaTest::BuildZip(
      path, {{"a.png", huge.toStdString()},
             {"b.png", QuorvantaTest::MakeImageBytes(10000, 20, "PNG").toStdString()}});
  Configuration::Instance().SetDefaultState(static_cast<int>(FitMode::FitHeight));
  ModalDialogWatcher watcher;
  ComicView view;
  view.resize(505, 605);
  view.SetComic(path.c_str(), 0);
  EXPECT_TRUE(PageItems(view)[0]->pixmap().isNull());
  view.NextPage();
  ASSERT_EQ(view.CurrentPage(), 1);
  QCoreApplication::sendPostedEvents(&view); // a page not decoded ahead is drawn from the loop
  EXPECT_EQ(PageItems(view)[0]->pixmap().size(), QSize(10000, 20));
  // The viewport here is 600 high in a 605 widget, just as the fit test below shows 500 of 505.
  // Fitting the 20-high page to that height gives 600 / 20 = 30.
  EXPECT_DOUBLE_EQ(view.transform().m11(), 30);
  view.SetMagnify(true);
  // Running the magnifier over the 10000-wide page at that scale must not raise a box.
  view.UpdateMagnifier(QPoint(250, 300));
  EXPECT_TRUE(watcher.Dialogs().empty());
}

TEST_F(ComicViewTest, StoredRotationTurnsThePage) {
  const std::string path = BuildComic(dir, "Turned.cbz", 2);
  // Rotations are stored by file name and page: page 1 of Turned.cbz gets one quarter turn.
  SetPageRotation("Turned.cbz", 1, 1);
  Configuration::Instance().SetDefaultView(1);
  ComicView view;
  view.SetComic(path.c_str(), 0);
  // Page 1 turned a quarter is 30 x 20 and thus wide: shown alone when it is current.
  EXPECT_EQ(Shown(view), "0") << "the wide second page is not paired";
  // The recorder is set up just before the page load, so the log line checked below is the one
  // from that load.
  QuorvantaTest::MessageRecorder trace;
  view.GoToPage(1);
  EXPECT_EQ(PageItems(view)[0]->pixmap().size(), QSize(30, 20));
  EXPECT_TRUE(trace.Messages().contains("Page 1 loaded with rotation 1."));
  // Puts page 1 back upright in the rotation store, so a later file of the same name starts
  // unturned.
  SetPageRotation("Turned.cbz", 1, 0);
}

TEST_F(ComicViewTest, PageNumberSettingRedrawsThePage) {
  const std::string path = dir.File("numbered.cbz");
  QuorvantaTest::BuildZip(
      path, {{"a.png", QuorvantaTest::MakeImageBytes(400, 1000, "PNG").toStdString()}});
  ComicView view;
  view.SetComic(path.c_str(), 0);
  const QImage plain = PageItems(view)[0]->pixmap().toImage();
  QSignalSpy changes(&view, &ComicView::UserPageChange);
  // Switching numbering on redraws the current page and reports it once. Pixel (5, 5) is
  // unchanged, so the number is drawn away from that corner. Switching it off restores the exact
  // plain image.
  Configuration::Instance().SetPageNumbering(true, 1, "#ff0000");
  EXPECT_EQ(changes.count(), 1);
  const QImage numbered = PageItems(view)[0]->pixmap().toImage();
  EXPECT_NE(numbered, plain);
  EXPECT_EQ(numbered.pixel(5, 5), plain.pixel(5, 5));
  Configuration::Instance().SetPageNumbering(false, 1, "#ff0000");
  EXPECT_EQ(PageItems(view)[0]->pixmap().toImage(), plain);
}

// EffectiveScale is relative to fitting the whole page. In a 500 x 600 viewport FitAll is
// min(500/1000, 600/1500) = 0.4, and FitWidth's 0.5 is 1.25 of that. ZoomIn to 1.5 gives 0.6.
// After the resize to 300 x 450 the fit-all scale is 0.3, and 1.5 gives 0.45.
TEST_F(ComicViewTest, FitsTheWidgetAndZooms) {
  const std::string path = dir.File("large.cbz");
  QuorvantaTest::BuildZip(
      path, {{"a.png", QuorvantaTest::MakeImageBytes(1000, 1500, "PNG").toStdString()}});
  ComicView view;
  view.resize(505, 605);
  view.SetComic(path.c_str(), 0);
  QSignalSpy scales(&view, &ComicView::scaleChanged);
  view.SetFitMode(FitMode::FitWidth);
  EXPECT_DOUBLE_EQ(view.transform().m11(), 0.5);
  EXPECT_DOUBLE_EQ(view.EffectiveScale(), 1.25);
  view.ZoomIn();
  EXPECT_EQ(view.GetFitMode(), FitMode::Scaled) << "zooming leaves the fitting modes";
  EXPECT_DOUBLE_EQ(view.EffectiveScale(), 1.5);
  EXPECT_DOUBLE_EQ(view.transform().m11(), 0.6);
  view.show();
  view.resize(305, 455);
  // Once the widget is shown, the resize arrives through the window system, so the test waits for
  // the new size before checking the scale.
  ASSERT_TRUE(QuorvantaTest::WaitFor([&] { return view.size() == QSize(305, 455); }));
  EXPECT_DOUBLE_EQ(view.EffectiveScale(), 1.5) << "a resize keeps the relative scale";
  EXPECT_DOUBLE_EQ(view.transform().m11(), 0.45);
  view.SetFitMode(FitMode::FitAll);
  EXPECT_DOUBLE_EQ(view.EffectiveScale(), 1.0);
  ASSERT_GE(scales.count(), 3);
  EXPECT_DOUBLE_EQ(scales.last().at(0).toDouble(), 1.0);
}

TEST_F(ComicViewTest, KeysGoToTheBaseClass) {
  ComicView view;
  view.SetComic(BuildComic(dir, "keys.cbz", 4).c_str(), 1);
  QSignalSpy changes(&view, &ComicView::UserPageChange);
  // In its normal place the view does not turn the page on ']': the key goes on to the base class,
  // and the page and signal count stay the same.
  QTest::keyClick(&view, Qt::Key_BracketRight);
  EXPECT_EQ(view.CurrentPage(), 1);
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(ComicViewTest, ClickInAHalfTurnsThePageADragDoesNot) {
  ComicView view;
  view.resize(400, 300);
  view.show();
  view.SetComic(BuildComic(dir, "mouse.cbz", 4).c_str(), 1);
  QSignalSpy changes(&view, &ComicView::UserPageChange);
  // In a 400-wide view, x 300 is the right half and turns forward, while x 50 is the left half and
  // turns back.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(300, 100));
  EXPECT_EQ(view.CurrentPage(), 2);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 100));
  EXPECT_EQ(view.CurrentPage(), 1);
  // Press and release one pixel apart count as a drag, so the page stays put and only the two
  // clicks report.
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(300, 100));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(301, 100));
  EXPECT_EQ(view.CurrentPage(), 1) << "a drag of one pixel is no click";
  EXPECT_EQ(changes.count(), 2);
}

TEST_F(ComicViewTest, MagnifierFollowsRightButtonAndShowsOnlyRealPages) {
  Configuration::Instance().SetDefaultView(1);
  ComicView view;
  view.resize(400, 300);
  view.show();
  view.SetComic(BuildComic(dir, "magnify.cbz", 3).c_str(), 0);
  QSignalSpy magnified(&view, &ComicView::MagnificationChanged);
  // The right button switches the magnifier on and reports true. The square becomes a third pixmap
  // beside the two pages.
  QTest::mouseClick(view.viewport(), Qt::RightButton, {}, view.mapFromScene(10, 15));
  ASSERT_EQ(magnified.count(), 1);
  EXPECT_TRUE(magnified.at(0).at(0).toBool());
  EXPECT_EQ(PageItems(view).size(), 3u) << "two pages and the square";
  // Scene x 30 lies on the second page, which spans x 20 to 40, so the square stays.
  view.UpdateMagnifier(view.mapFromScene(30, 15));
  EXPECT_EQ(PageItems(view).size(), 3u) << "over the real second page";
  // On page 2 of 3 the right half is the filler, and the magnifier shows no square over it.
  view.GoToPage(2);
  view.UpdateMagnifier(view.mapFromScene(30, 15));
  EXPECT_EQ(PageItems(view).size(), 2u) << "over the filler page nothing is shown";

  // With magnification not allowed, the right button emits nothing. Only SetMagnify(false)
  // switches the magnifier off.
  Configuration::Instance().SetAllowMagnification(false);
  QTest::mouseClick(view.viewport(), Qt::RightButton, {}, view.mapFromScene(10, 15));
  EXPECT_EQ(magnified.count(), 1) << "the right button does nothing when not allowed";
  view.SetMagnify(false);
  view.UpdateMagnifier(view.mapFromScene(10, 15));
  EXPECT_EQ(PageItems(view).size(), 2u);
}

} // namespace

// The comic's file changes while its tab is open: the view keeps the page map it read, a page
// the file no longer holds is an empty page with the image error box (never another page's
// image), moves onto such pages do nothing, and the pages come back with the file.
TEST_F(ComicViewTest, ComicChangedOnDiskShowsOnlyPagesTheFileHolds) {
  const std::string path = dir.File("book.cbz");
  const struct {
    const char* name;
    std::function<void()> change;
    const char* lastPages;  // what pages 0+1 show in two-page view afterwards
    size_t boxesAtTwoPages; // the switch redraws page 4; the first pages may fail too
  } changes[] = {
      {"deleted", [&] { std::filesystem::remove(path); }, "0 empty", 2},
      {"replaced by a shorter comic",
       [&] { std::filesystem::rename(BuildComic(dir, "short.cbz", 2), path); }, "0+1 page", 1},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    // The file is rebuilt with 6 pages on each pass, since the previous pass deleted or replaced
    // it.
    BuildComic(dir, "book.cbz", 6);
    ModalDialogWatcher watcher;
    ComicView view;
    view.SetComic(path.c_str(), 2);
    // The change comes after SetComic, so the view still holds the map of 6 pages.
    change.change();
    // Adds " empty" or " page" depending on whether the leftmost pixmap is null, so "4 empty"
    // means page 4 shows no image.
    const auto shown = [&] {
      return Shown(view) + (PageItems(view).at(0)->pixmap().isNull() ? " empty" : " page");
    };

    // Page 3 can no longer be read from the file, so NextPage stays on page 2 without a box.
    view.NextPage();
    EXPECT_EQ(shown(), "2 page") << "the next page is gone: no move";
    EXPECT_TRUE(watcher.Dialogs().empty());
    // Going directly to a page the file lacks shows it empty with one image error box. The page
    // count still reads 6.
    view.GoToPage(4);
    EXPECT_EQ(shown(), "4 empty");
    ASSERT_EQ(watcher.Dialogs().size(), 1u);
    EXPECT_EQ(watcher.Dialogs()[0].title, "Image error");
    EXPECT_EQ(view.GetPageCount(), 6);
    view.NextPage();
    EXPECT_EQ(shown(), "4 empty");

    // In two-page view, a deleted file leaves 0+1 unreadable, so only page 0 is shown, empty, with
    // two more boxes. The shorter file still holds pages 0 and 1.
    view.SetViewType(ImageView::TwoPage);
    view.FirstPage();
    EXPECT_EQ(shown(), change.lastPages);
    EXPECT_EQ(watcher.Dialogs().size(), 1 + change.boxesAtTwoPages);

    // With all 6 pages back, page 3 and its partner show real images again.
    BuildComic(dir, "book.cbz", 6); // the file comes back
    view.GoToPage(3);
    EXPECT_EQ(shown(), "3+4 page");
  }
}
