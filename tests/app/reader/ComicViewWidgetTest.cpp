#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QLayout>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "app/reader/BrowserContent.h"
#include "app/reader/ComicView.h"
#include "app/reader/ComicViewWidget.h"
#include "app/settings/Configuration.h"
#include "app/settings/PageRotation.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"

using Quorvanta::ImageView;

namespace {

std::string BuildComic(const QuorvantaTest::TempDir& dir, const std::string& name, int pages) {
  std::vector<QuorvantaTest::ZipEntry> entries;
  const std::string png = QuorvantaTest::MakeImageBytes(20, 30, "PNG").toStdString();
  for (int i = 0; i < pages; ++i)
    entries.push_back({QStringLiteral("p%1.png").arg(100 + i).toStdString(), png});
  const std::string path = dir.File(name);
  QuorvantaTest::BuildZip(path, entries);
  return path;
}

QVariant StoredPage(const std::string& path) {
  return QSettings("Tolvenex", "Quorvanta").value(ComicViewWidget::PageMemoryKey(path));
}

class ComicViewWidgetTest : public testing::Test {
protected:
  void SetUp() override { Configuration::Instance().RestoreDefaults(false); }

  template <typename T> T* Child(ComicViewWidget& tab, const char* name) {
    return tab.findChild<T*>(name);
  }

  QuorvantaTest::TempDir dir;
};

TEST_F(ComicViewWidgetTest, PageMemoryKeyReplacesBlanksAndSeparators) {
  EXPECT_EQ(ComicViewWidget::PageMemoryKey("D:\\Comics\\My Book.cbz"),
            "PageMemory/D:_Comics_My_Book.cbz");
  EXPECT_EQ(ComicViewWidget::PageMemoryKey("/home/a b/c.cbz"), "PageMemory/_home_a_b_c.cbz");
}

TEST_F(ComicViewWidgetTest, ReopensAtTheRememberedPageWhenTheComicHasIt) {
  const std::string path = BuildComic(dir, "memory.cbz", 15);
  {
    ComicViewWidget tab(path.c_str());
    tab.GoToPage(12);
  }
  EXPECT_EQ(StoredPage(path).toInt(), 12);
  {
    ComicViewWidget tab(path.c_str());
    bool second = true;
    EXPECT_EQ(tab.GetPage(second), 12);
    EXPECT_FALSE(second);
  }
  const std::string shorter = BuildComic(dir, "shorter.cbz", 5);
  QSettings("Tolvenex", "Quorvanta").setValue(ComicViewWidget::PageMemoryKey(shorter), 12);
  ComicViewWidget tab(shorter.c_str());
  bool second = false;
  EXPECT_EQ(tab.GetPage(second), 0);
  EXPECT_EQ(tab.GetPageCount(), 5);
}

TEST_F(ComicViewWidgetTest, EveryPageChangeIsReportedOnce) {
  const std::string path = BuildComic(dir, "changes.cbz", 6);
  ComicViewWidget tab(path.c_str());
  tab.resize(600, 400);
  tab.show();
  auto* view = Child<ComicView>(tab, "graphicsView");
  QSignalSpy changes(&tab, &ComicViewWidget::PageChanged);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"next", [&] { EXPECT_TRUE(tab.NextPage()); }},
      {"previous", [&] { EXPECT_TRUE(tab.PreviousPage()); }},
      {"thumbnail", [&] { tab.BrowserPageSelected(3); }},
      {"click",
       [&] {
         QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->width() - 5, 10));
       }},
      {"last", [&] { tab.LastPage(); }},
      {"first", [&] { tab.FirstPage(); }},
      {"rotation", [&] { tab.RotateRight(); }},
  };
  const std::vector<int> pages = {1, 0, 3, 4, 5, 0, 0};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    changes.clear();
    steps[i].second();
    ASSERT_EQ(changes.count(), 1) << steps[i].first;
    EXPECT_EQ(changes.at(0).at(0).toInt(), pages[i]) << steps[i].first;
    EXPECT_FALSE(changes.at(0).at(1).toBool());
    EXPECT_EQ(StoredPage(path).toInt(), pages[i]) << steps[i].first;
  }
  SetPageRotation("changes.cbz", 0, 0);

  tab.LastPage();
  changes.clear();
  EXPECT_FALSE(tab.NextPage()) << "no page after the last";
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(ComicViewWidgetTest, ViewTypeButtonsFollowTheViewAndWriteNoPage) {
  const std::string path = BuildComic(dir, "buttons.cbz", 4);
  ComicViewWidget tab(path.c_str());
  tab.show();
  auto* one = Child<QToolButton>(tab, "toolButton1");
  auto* two = Child<QToolButton>(tab, "toolButton2");
  auto* rotate = Child<QToolButton>(tab, "toolButtonRotateRight");
  QSignalSpy changes(&tab, &ComicViewWidget::PageChanged);
  EXPECT_TRUE(one->isChecked());
  one->click(); // the checked button unchecks itself; the view stays in one-page view
  EXPECT_TRUE(one->isChecked());
  EXPECT_FALSE(two->isChecked());
  two->click();
  EXPECT_EQ(Child<ComicView>(tab, "graphicsView")->GetViewType(), ImageView::TwoPage);
  EXPECT_TRUE(two->isChecked());
  EXPECT_FALSE(one->isChecked());
  EXPECT_FALSE(rotate->isEnabled());
  tab.ComicViewChanged(ImageView::OnePage);
  EXPECT_TRUE(one->isChecked());
  EXPECT_TRUE(rotate->isEnabled());
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(StoredPage(path).isValid());
}

TEST_F(ComicViewWidgetTest, RotationWrapsAndAComicWithoutPagesStoresNothing) {
  const std::string path = BuildComic(dir, "Turn.cbz", 2);
  ComicViewWidget tab(path.c_str());
  const std::vector<int> right = {1, 2, 3, 0};
  for (int expected : right) {
    tab.RotateRight();
    EXPECT_EQ(GetPageRotation("Turn.cbz", 0), expected);
  }
  tab.RotateLeft();
  EXPECT_EQ(GetPageRotation("Turn.cbz", 0), 3);
  tab.RotateRight();

  const std::string empty = dir.File("Empty.cbz");
  QuorvantaTest::BuildZip(empty, {{"readme.txt", "text"}});
  ComicViewWidget emptyTab(empty.c_str());
  emptyTab.RotateRight();
  EXPECT_EQ(GetPageRotation("Empty.cbz", 0), 0);
}

TEST_F(ComicViewWidgetTest, SliderOfAHiddenTabDoesNotZoom) {
  const std::string path = BuildComic(dir, "slider.cbz", 2);
  ComicViewWidget tab(path.c_str());
  auto* slider = Child<QSlider>(tab, "sliderZoom");
  auto* view = Child<ComicView>(tab, "graphicsView");
  EXPECT_EQ(slider->value(), 200) << "the setting's zoom of 2";
  slider->setValue(300);
  EXPECT_DOUBLE_EQ(view->EffectiveScale(), 2);
  tab.show();
  slider->setValue(300 - 25);
  EXPECT_DOUBLE_EQ(view->EffectiveScale(), 2.75);
}

TEST_F(ComicViewWidgetTest, FullScreenDetachesTheViewAndClosingPutsItBack) {
  const std::string path = BuildComic(dir, "full.cbz", 3);
  auto tab = std::make_unique<ComicViewWidget>(path.c_str());
  tab->show();
  QPointer<ComicView> view = Child<ComicView>(*tab, "graphicsView");
  tab->GoToPage(1);
  tab->ShowFullScreen();
  EXPECT_EQ(view->parentWidget(), nullptr);
  EXPECT_EQ(view->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(view->isVisible());
  QSignalSpy changes(tab.get(), &ComicViewWidget::PageChanged);
  QTest::keyClick(view, Qt::Key_BracketRight);
  EXPECT_EQ(changes.count(), 1);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_EQ(view->parentWidget(), tab.get());
  EXPECT_EQ(view->windowModality(), Qt::NonModal);
  auto* layout = tab->layout();
  EXPECT_EQ(layout->indexOf(view), 1) << "between the tool column and the strip";
  EXPECT_EQ(view->CurrentPage(), 2);

  tab->ShowFullScreen();
  tab.reset();
  EXPECT_TRUE(view.isNull()) << "a view still detached goes with its tab";
}

} // namespace
