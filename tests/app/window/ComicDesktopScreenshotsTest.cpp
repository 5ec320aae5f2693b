// Pictures of the main window that a person can look at: a generated comic opened in the window,
// shown with one page, with two pages and the thumbnail strip, and with the magnifier on. The
// images go to $QUORVANTA_SCREENSHOT_DIR (scripts/screenshots.sh sets it), else to the working
// folder. Each picture is checked to show a page, not only the background.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include "app/launch/ComicLaunchEvent.h"
#include "app/reader/BrowserContent.h"
#include "app/reader/ComicView.h"
#include "app/settings/Configuration.h"
#include "app/startup/StartUp.h"
#include "app/window/ComicDesktop.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// A page with a light background, a frame, a big page number and a few panels, so that the
// pictures look like a comic.
QByteArray PageBytes(int number) {
  QImage page(900, 1350, QImage::Format_RGB32);
  page.fill(QColor(250, 246, 232));
  QPainter painter(&page);
  painter.setPen(QPen(Qt::black, 8));
  const QColor tints[] = {QColor(120, 170, 220), QColor(230, 150, 90), QColor(140, 200, 120)};
  for (int row = 0; row < 3; ++row) {
    painter.setBrush(tints[(row + number) % 3]);
    painter.drawRect(40, 40 + row * 430, 820, 390);
  }
  QFont font = painter.font();
  font.setPixelSize(220);
  painter.setFont(font);
  painter.drawText(page.rect(), Qt::AlignCenter, QString::number(number));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  page.save(&buffer, "JPG", 90);
  return bytes;
}

// Whether the picture holds more than one colour over the page area (a page was drawn).
bool ShowsAPage(const QImage& image) {
  const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
  const QRgb first = image.pixel(middle.topLeft());
  for (int y = middle.top(); y < middle.bottom(); y += 7)
    for (int x = middle.left(); x < middle.right(); x += 7)
      if (image.pixel(x, y) != first)
        return true;
  return false;
}

TEST(ComicDesktopScreenshotsTest, WindowShowsTheComicInItsThreeModes) {
  QSettings().clear();
  Configuration::Instance().RestoreDefaults(true);
  Configuration::Instance().SetDefaultState(3); // the whole page in view
  QTemporaryDir folder;
  std::vector<QuorvantaTest::ZipEntry> entries;
  for (int page = 1; page <= 12; ++page)
    entries.push_back(
        {"page" + std::to_string(100 + page) + ".jpg", PageBytes(page).toStdString()});
  const QString comic = folder.filePath(QStringLiteral("Starlight Express 001 (2024).cbz"));
  QuorvantaTest::BuildZip(comic.toStdString(), entries);

  QString outputFolder = qEnvironmentVariable("QUORVANTA_SCREENSHOT_DIR");
  if (outputFolder.isEmpty())
    outputFolder = QDir::currentPath();
  QDir().mkpath(outputFolder);

  LoadStyleSheet(*qApp); // as the program does
  auto window = std::make_unique<ComicDesktop>();
  window->resize(1366, 768);
  window->show();
  LaunchComic(comic, -1);

  // Takes the picture once it shows a page.
  const auto shoot = [&](const char* name) {
    QImage image;
    EXPECT_TRUE(QuorvantaTest::WaitFor([&] {
      image = window->grab().toImage();
      return ShowsAPage(image);
    })) << name;
    const QString path = QDir(outputFolder).filePath(QLatin1String(name));
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
  };
  shoot("one-page.png");

  auto* two = window->findChild<QAbstractButton*>(QStringLiteral("toolButton2"));
  auto* browser = window->findChild<QAbstractButton*>(QStringLiteral("toolButtonBrowser"));
  ASSERT_NE(two, nullptr);
  ASSERT_NE(browser, nullptr);
  two->click();
  browser->click();
  auto* strip = window->findChild<BrowserContent*>(QStringLiteral("widgetBrowser"));
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(QuorvantaTest::WaitFor(
      [&] { return !strip->Labels().empty() && strip->PendingReads() == 0; })); // thumbnails read
  shoot("two-pages-thumbnails.png");

  browser->click();
  auto* magnify = window->findChild<QAbstractButton*>(QStringLiteral("toolButtonMagnify"));
  auto* view = window->findChild<ComicView*>(QStringLiteral("graphicsView"));
  ASSERT_NE(magnify, nullptr);
  ASSERT_NE(view, nullptr);
  magnify->click();
  view->UpdateMagnifier(QPoint(view->viewport()->width() / 3, view->viewport()->height() / 3));
  shoot("magnifier.png");
  window->close();
}

} // namespace
