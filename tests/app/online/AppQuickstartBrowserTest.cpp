// The home page and its news column against a loopback server: the request, the page text, the
// news, empty and failure cases, hostile news (local files, links) and a new request per page.

#include <memory>

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "app/online/AppQuickstartBrowser.h"
#include "app/online/HomePage.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/LoopbackHttpServer.h"
#include "tests/support/gui/UrlRecorder.h"

using QuorvantaTest::LoopbackHttpServer;
using QuorvantaTest::WaitFor;
using Reply = LoopbackHttpServer::Reply;

namespace {

// The browser shows this text until its first news request settles; the tests wait for it to
// disappear.
const char* const Checking = "Checking for news...";
// Every failing case in this file leaves exactly this text in the news column: error statuses, a
// non-HTTP reply, an oversized or silent reply, a refused connection and news too costly to lay
// out.
const char* const Failure = "Failed to contact server for news. Check for internet connection.";

class AppQuickstartBrowserTest : public ::testing::Test {
protected:
  // The server is ready before any browser is made, because constructing a browser already sends
  // the news request, as the first test sees.
  void SetUp() override { server.ServeProgram(); }

  // A browser whose first news request has been answered.
  std::unique_ptr<AppQuickstartBrowser> AnsweredBrowser() {
    auto browser = std::make_unique<AppQuickstartBrowser>(nullptr);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(WaitFor([&] { return !browser->toPlainText().contains(Checking); }));
    return browser;
  }

  // The text after the news heading.
  static QString NewsColumn(const AppQuickstartBrowser& browser) {
    const QString text = browser.toPlainText();
    // The last "News" is used and its four letters are skipped; for example, "...News\nVolume 3 is
    // out" gives "Volume 3 is out".
    return text.mid(text.lastIndexOf("News") + 4).trimmed();
  }

  LoopbackHttpServer server;
};

TEST_F(AppQuickstartBrowserTest, AsksForNewsAndShowsIt) {
  server.SetReplies({Reply::Ok("<p>Volume <b>3</b> is out</p>")});
  AppQuickstartBrowser browser(nullptr);
  EXPECT_TRUE(browser.toPlainText().contains(Checking));
  ASSERT_TRUE(WaitFor([&] { return !browser.toPlainText().contains(Checking); }));
  // Exactly one request, a GET for the news path.
  EXPECT_EQ(server.RequestLines(), QStringList{"GET /appaccess/appnews.php HTTP/1.1"});
  // The markup is rendered, so the bold tag leaves only its text.
  EXPECT_EQ(NewsColumn(browser), "Volume 3 is out");
  EXPECT_TRUE(browser.isReadOnly());
}

TEST_F(AppQuickstartBrowserTest, PageHoldsVersionWelcomeAndCorrectHelp) {
  const QString text = AnsweredBrowser()->toPlainText();
  for (const char* part :
       {"Quorvanta v2.51", "Thank you for installing! I appreciate any feedback",
        "support@quorvanta.invalid.", "Quick Start Guide", "Add your library and open an eComic",
        "Open an eComic directly", "Viewing an eComic once opened", "Bookmarking comics",
        "Key & Mouse Commands", "Click on comic: Page forward (right side), Page back (left side)",
        "Page forward, right bracket ']': Page forward",
        "Page backward, left bracket '[': Page back", "F1: Home"})
    EXPECT_TRUE(text.contains(part)) << part;
  EXPECT_FALSE(text.contains("%"));
}

// The name becomes the test's suffix through the lambda at the end of the instantiation.
struct NewsCase {
  const char* name;
  Reply reply;
  const char* column; // the news column's text
};

class AppQuickstartBrowserNewsTest : public AppQuickstartBrowserTest,
                                     public ::testing::WithParamInterface<NewsCase> {};

TEST_P(AppQuickstartBrowserNewsTest, FillsTheNewsColumn) {
  // Only a silent reply needs the server served again with SilentTimeout; the other cases use the
  // setup from SetUp.
  if (GetParam().reply.silent)
    server.ServeProgram(LoopbackHttpServer::SilentTimeout);
  server.SetReplies({GetParam().reply});
  EXPECT_EQ(NewsColumn(*AnsweredBrowser()), GetParam().column);
}

// Placeholders in the news pass through untouched. The byte-order-mark case passes its length, 10,
// explicitly: the 2 mark bytes plus 2 bytes for each of the four letters, since the embedded zero
// bytes would otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Replies, AppQuickstartBrowserNewsTest,
    ::testing::Values(
        NewsCase{"Empty", Reply::Ok(""), ""},
        NewsCase{"PlaceholderInNews", Reply::Ok("see {NEWS} and {news}"), "see {NEWS} and {news}"},
        NewsCase{"ByteOrderMark",
                 Reply::Ok(QByteArray("\xFF\xFE"
                                      "G\0r\0\xFC\0\xDF\0",
                                      10)),
                 "Grüß"},
        NewsCase{"NotFound", Reply::Status(404, "<p>Not here</p>"), Failure},
        NewsCase{"ServerError", Reply::Status(500, "oops"), Failure},
        NewsCase{"NotHttp", Reply::Raw("<p>news</p>"), Failure},
        NewsCase{"FiveMegabytes", Reply::Ok(QByteArray(5 * 1024 * 1024, 'x')), Failure},
        NewsCase{"NeverAnswers", Reply::Silent(), Failure}),
    [](const auto& info) { return std::string(info.param.name); });

// Replies that took the rich-text layout seconds to minutes on the GUI thread: the page shown
// is the failure page, to the byte, so none of the reply reached the document's layout.
TEST_F(AppQuickstartBrowserTest, NewsTooCostlyToLayOutFailsWithoutReachingTheDocument) {
  // A 404 gives the reference HTML of the failure page that every costly reply must match.
  server.SetReplies({Reply::Status(404)});
  const QString failurePage = AnsweredBrowser()->toHtml();
  // Each body is sized in whole repeats: "<div>" is 5 bytes, so 64 * 1024 / 5 = 13107 repeats;
  // "<table><tr><td>" is 15 bytes, so (1048576 - 1024) / 15 = 69836 repeats, just under 1 MiB.
  const struct {
    const char* what;
    QByteArray body;
  } cases[] = {
      {"64 KiB of nested divisions", QByteArray("<div>").repeated(64 * 1024 / 5)},
      {"1 MiB of nested table cells",
       QByteArray("<table><tr><td>").repeated((1024 * 1024 - 1024) / 15)},
      {"256 KiB word without spaces", QByteArray(256 * 1024, 'w')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetReplies({Reply::Ok(c.body)});
    const auto browser = AnsweredBrowser();
    EXPECT_EQ(NewsColumn(*browser), Failure);
    // The whole HTML is compared, not only the news column, so none of the reply may appear in the
    // document.
    EXPECT_EQ(browser->toHtml(), failurePage);
  }
}

TEST_F(AppQuickstartBrowserTest, RefusedConnectionShowsTheFailureText) {
  // With the server closed, the connection is refused rather than left unanswered.
  server.Close();
  EXPECT_EQ(NewsColumn(*AnsweredBrowser()), Failure);
}

TEST_F(AppQuickstartBrowserTest, LoadsOnlyCompiledInResources) {
  // A real 8 x 8 image is referenced three ways: as a file URL, as a bare path and as a remote
  // address on port 1.
  const QString local = QDir::current().absoluteFilePath("local.png");
  QuorvantaTest::WriteImageFile(local, 8, 8, "PNG");
  const QUrl localUrl = QUrl::fromLocalFile(local);
  server.SetReplies({Reply::Ok("<img src=\"" + localUrl.toEncoded() + "\"><img src=\"" +
                               local.toUtf8() + "\"><img src=\"http://127.0.0.1:1/x.png\">")});
  auto browser = AnsweredBrowser();
  // Asking for the size forces the layout, and that layout is what requests the images.
  browser->document()->documentLayout()->documentSize(); // lays out, images included
  for (const QUrl& url : {localUrl, QUrl(local), QUrl("http://127.0.0.1:1/x.png")}) {
    // A transparent pixel, not the 8 x 8 file: an empty answer made the toolkit load it itself.
    EXPECT_EQ(
        qvariant_cast<QPixmap>(browser->document()->resource(QTextDocument::ImageResource, url))
            .size(),
        QSize(1, 1))
        << url.toString().toStdString();
    EXPECT_EQ(browser->loadResource(QTextDocument::StyleSheetResource, url),
              QVariant(QByteArray()));
  }
  // Compiled-in resources must still load, under both the ":/" and the "qrc:/" forms.
  for (const QUrl& logo : {QUrl(":/ComicDesktop/Resources/TolvenexComicsLogoSmall.png"),
                           QUrl("qrc:/ComicDesktop/Resources/TolvenexComicsLogoSmall.png")})
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, logo).toByteArray().isEmpty());
}

// Clicks the first link of the page whose target is `href`.
void ClickLink(AppQuickstartBrowser& browser, const QString& href) {
  // Every fragment of every block is checked until one carries the wanted anchor.
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().anchorHref() != href)
        continue;
      QTextCursor cursor(browser.document());
      // The position one past the fragment's start puts the cursor inside the link rather than on
      // the boundary with the text before it.
      cursor.setPosition(fragment.position() + 1);
      browser.setTextCursor(cursor);
      browser.ensureCursorVisible();
      // Moving 2 pixels left of the thin cursor rectangle places the click on the link's first
      // character.
      const QPoint point = browser.cursorRect(cursor).center() - QPoint(2, 0);
      QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, point);
      return;
    }
  }
  // ADD_FAILURE lets the caller go on clicking the remaining links.
  ADD_FAILURE() << "no link to " << href.toStdString();
}

TEST_F(AppQuickstartBrowserTest, OpensOnlyWebAndMailLinks) {
  QuorvantaTest::UrlRecorder urls;
  server.SetReplies({Reply::Ok("<a href=\"http://127.0.0.1:1/a\">web</a> "
                               "<a href=\"https://127.0.0.1:1/b\">secure</a> "
                               "<a href=\"file:///etc/passwd\">file</a> "
                               "<a href=\"ftp://127.0.0.1:1/c\">ftp</a> "
                               "<a href=\"javascript:alert(1)\">script</a> "
                               "<a href=\"relative.html\">relative</a>")});
  auto browser = AnsweredBrowser();
  // The clicks need a shown, laid-out viewport, so the test waits until the window is exposed.
  browser->resize(1000, 700);
  browser->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get(), 30000));
  const QString page = browser->toPlainText();
  for (const char* href : {"http://127.0.0.1:1/a", "https://127.0.0.1:1/b", "file:///etc/passwd",
                           "ftp://127.0.0.1:1/c", "javascript:alert(1)", "relative.html",
                           "mailto:support@quorvanta.invalid"})
    ClickLink(*browser, href);
  // Only the web and mail links reach the recorder. The mail link comes from the page's own text,
  // not from the news.
  EXPECT_EQ(urls.Urls(), QList<QUrl>({QUrl("http://127.0.0.1:1/a"), QUrl("https://127.0.0.1:1/b"),
                                      QUrl("mailto:support@quorvanta.invalid")}));
  // No click may navigate the browser: the text is unchanged and no source is set.
  EXPECT_EQ(browser->toPlainText(), page);
  EXPECT_TRUE(browser->source().isEmpty());
}

TEST_F(AppQuickstartBrowserTest, EveryHomePageAsksAgain) {
  server.SetReplies({Reply::Ok("<p>first</p>")});
  auto first = std::make_unique<HomePage>(nullptr);
  // The browser is found by its object name.
  auto* browser = first->findChild<AppQuickstartBrowser*>("widget");
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(WaitFor([&] { return browser->toPlainText().contains("first"); }));
  // The first home page is destroyed before the second is made; the second must show the checking
  // text again and send a second request.
  first.reset();
  HomePage second(nullptr);
  browser = second.findChild<AppQuickstartBrowser*>("widget");
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains(Checking));
  EXPECT_TRUE(WaitFor([&] { return server.RequestLines().size() == 2; }));
  EXPECT_EQ(second.windowTitle(), "Form");
}

} // namespace
