/*
 * Shows the home page's rich text and fills its news column from the server. The constructor
 * builds the page once into `pageTemplate`, keeping the "{NEWS}" marker. It then shows a
 * "checking" text and starts the 12-hour timer plus one request right away. Each reply from the
 * HttpGetClient, or a thrown failure, goes through SetNews. SetNews replaces the marker in a fresh
 * copy of the template, so the news can be replaced again later. loadResource and OpenLink keep
 * the page to compiled-in resources and to opening only a few link schemes outside.
 */
#include "app/online/AppQuickstartBrowser.h"

#include <exception>

#include <QDesktopServices>
#include <QFile>

#include "app/common/GuiUtilities.h"
#include "app/common/InertResource.h"
#include "app/common/RichTextLimits.h"
#include "app/online/HttpGetClient.h"
#include "app/online/OnlineEndpoints.h"

namespace {

constexpr int NewsInterval = 43200000; // 12 hours
const QString NewsPlaceholder = QStringLiteral("{NEWS}");

// The nine markers take, in order: the version, the welcome line, the guide heading, the quick
// notes and five sections. "{NEWS}" is not an arg marker and is filled per news update.
const char* const PageTemplate =
    "<html><body><h1><img src=\":/ComicDesktop/Resources/TolvenexComicsLogoSmall.png\" "
    "height=\"32\" width=\"32\" />&nbsp;&nbsp;&nbsp;<font color=\"DarkGreen\">Quorvanta "
    "%1</font></h1>%2<br /><table border=\"1\" cellpadding=\"15\"><tr><td valign=\"top\" "
    "width=\"50%\">    <h2 style=\"color:#004F00;\">%3</h2>    %4%5%6%7%8%9    </td><td "
    "valign=\"top\" width=\"50%\">    <h2 style=\"color:#004F00;\">News</h2>    {NEWS}    "
    "</td></tr></table></body></html>";

// The path of a compiled-in resource that `url` names, or an empty text.
QString ResourcePath(const QUrl& url) {
  // "qrc:/x.png" becomes the resource path ":/x.png".
  if (url.scheme() == QLatin1String("qrc"))
    return QLatin1Char(':') + url.path();
  // A bare ":/x.png" parses with no scheme and no host, and its path is already a resource path.
  if (url.scheme().isEmpty() && url.host().isEmpty() && url.path().startsWith(QLatin1String(":/")))
    return url.path();
  return {};
}

} // namespace

AppQuickstartBrowser::AppQuickstartBrowser(QWidget* parent)
    : QTextBrowser(parent), http(new HttpGetClient(this)) {
  // Links are handled here, so that the page never navigates away.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &AppQuickstartBrowser::OpenLink);

  // The marker is replaced after tr(), so a translated text keeps working as long as it keeps
  // "{CONTACT}". Every occurrence is filled, both in the link and in its text.
  const QString welcome =
      tr("Thank you for installing! I appreciate any feedback, whether problems or suggestions. "
         "Please send e-mails to <a href=\"mailto:{CONTACT}\">{CONTACT}</a>.")
          .replace(QStringLiteral("{CONTACT}"), OnlineEndpoints::ContactMailbox());
  // Only the part of the version before the first '-' is shown, so "2.1-beta" shows as "2.1".
  pageTemplate =
      QString::fromLatin1(PageTemplate)
          .arg(GetVersionString().section(QLatin1Char('-'), 0, 0), welcome, tr("Quick Start Guide"),
               tr("Quick notes and keyboard/mouse commands."),
               tr("<h3 style=\"color:#004F00;\">Add your library and open an "
                  "eComic</h3><ol><li>Click the '+' icon on the libraries "
                  "view.</li><li>Select your library folder and then select a name for "
                  "the library.</li><li>The library will be added and browsable in the "
                  "library viewer.</li><li>Browse the contents of your library and find "
                  "an eComic to read.</li><li>Double-click the eComic to open (any "
                  "number of comics can be opened at one time).</li></ol>"),
               tr("<h3 style=\"color:#004F00;\">Open an eComic directly</h3><ul><li>From "
                  "Windows Explorer/Nautilus, you can open an eComic file to launch "
                  "Quorvanta.</li><li>With Quorvanta open, the 'Open' button can be "
                  "clicked to select an eComic file.</li></ul>"),
               tr("<h3 style=\"color:#004F00;\">Viewing an eComic once "
                  "opened</h3><ul><li>Slide the zoom scroller on the left side of the "
                  "comic to zoom in and out.</li><li>Click the 'Browse' button above "
                  "the zoom scroll to view the pages of the comic.</li><li>Click and "
                  "drag the mouse (or finger) around a page to move the "
                  "image.</li><li>Change the page by clicking the page back/forward "
                  "buttons in the menu, clicking a page in the browser, or clicking on "
                  "the current page.</li><li>Magnify part of a page by clicking the "
                  "magnify button or right-clicking on a page.</li><li>Rotate the image "
                  "with the left/right arrows.</li></ul>"),
               tr("<h3 style=\"color:#004F00;\">Bookmarking comics</h3><ul><li>Open "
                  "the bookmark panel with the Bookmarks button on the menu.</li><li>When "
                  "viewing a page that should be marked, click the plus button to mark "
                  "it.</li><li>When a bookmark needs updating, click the change button "
                  "to update it.</li><li>Click on a bookmark and click the open button "
                  "(or right-click) to launch the bookmark.</li><li>Export and import "
                  "your bookmarks to other computers with the in/out "
                  "buttons.</li></ul>"),
               tr("<h2 style=\"color:#004F00;\">Key &amp; Mouse "
                  "Commands</h2>Viewing<ul><li>Click on comic: Page forward (right "
                  "side), Page back (left side)</li><li>Page forward, right bracket "
                  "']': Page forward</li><li>Page backward, left bracket '[': Page "
                  "back</li><li>Ctrl+Home: First page</li><li>Ctrl+End: Last "
                  "page</li><li>Arrow keys, Page up/dn: Pan page</li><li>+/-: Zoom "
                  "in/out</li><li>Right click on comic: Magnify</li><li>F11: Enter/exit "
                  "full screen</li><li>Esc: Exit full screen [Full screen "
                  "only]</li><li>Ctrl+1: One page view</li><li>Ctrl+2: Two page "
                  "horizontal view</li><li>Ctrl+4: Fit to width</li><li>Ctrl+5: Fit to "
                  "height</li><li>Ctrl+6: Fit to width and height</li></ul>Windows<ul><li>"
                  "Ctrl+O: Open a comic file directly</li><li>Ctrl+R: Open the recent "
                  "list</li><li>Ctrl+F: Search your library</li><li>Ctrl+L: Show/hide "
                  "your library</li><li>Ctrl+Tab: Switch between comic "
                  "tabs</li><li>Ctrl+P: Show the options dialog</li><li>Ctrl+C: Close "
                  "the selected comic</li><li>Ctrl+Q: Quit</li><li>Home: "
                  "Home</li><li>F1: Home</li></ul>"));

  // Replaces into a copy, because QString::replace changes its string and `pageTemplate` must keep
  // the marker.
  QString page = pageTemplate;
  setHtml(page.replace(NewsPlaceholder, tr("Checking for news..."), Qt::CaseSensitive));

  connect(&timer, &QTimer::timeout, this, &AppQuickstartBrowser::TimerTimeout);
  connect(http, &HttpGetClient::RequestFinished, this, &AppQuickstartBrowser::WebRequestFinished);
  timer.start(NewsInterval);
  // Fetches the news at once instead of waiting for the first 12-hour tick.
  TimerTimeout();
}

AppQuickstartBrowser::~AppQuickstartBrowser() = default;

void AppQuickstartBrowser::TimerTimeout() {
  // Any std::exception from queuing the request shows the failure text instead of leaving
  // "Checking for news...".
  try {
    http->Get(OnlineEndpoints::News());
  } catch (const std::exception&) {
    SetNews(false, QString());
  }
}

void AppQuickstartBrowser::WebRequestFinished(int, bool error) {
  // The body is read only on success, and only during this signal, while ReadAll still holds it.
  const QString news = error ? QString() : HttpGetClient::DecodeText(http->ReadAll());
  // A reply the rich-text limits refuse shows the same failure text as a network error.
  SetNews(!error && RichTextLimits::Allows(news), news);
}

void AppQuickstartBrowser::SetNews(bool ok, const QString& news) {
  QString page = pageTemplate;
  const QString fill =
      ok ? news : tr("Failed to contact server for news. Check for internet connection.");
  setHtml(page.replace(NewsPlaceholder, fill, Qt::CaseSensitive));
}

QVariant AppQuickstartBrowser::loadResource(int type, const QUrl& name) {
  const QString path = ResourcePath(name);
  // An empty path or a resource that cannot be opened yields InertResource(type), so the page
  // loads nothing from the file system or the network.
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return InertResource(type);
  return file.readAll();
}

void AppQuickstartBrowser::OpenLink(const QUrl& url) {
  const QString scheme = url.scheme();
  // Links with any other scheme, such as file: or qrc:, do nothing when clicked.
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
      scheme == QLatin1String("mailto"))
    QDesktopServices::openUrl(url);
}
