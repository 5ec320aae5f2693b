// The comic information viewer: the size line, what a load shows for each kind of comic, the
// refresh that keeps what a failed load cannot reach, the one-viewer-per-path registry, hostile
// Web values and summaries, and outsized ComicInfo documents.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include "app/common/ProcessObjects.h"
#include "app/settings/Configuration.h"
#include "core/ComicFile.h"
#include "panels/info/ComicInfoViewer.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/ModalDialogWatcher.h"
#include "tests/support/gui/RecordingComicHost.h"
#include "tests/support/gui/UrlRecorder.h"

namespace {

using QuorvantaTest::ZipEntry;

// The one page every test comic gets: an 8 x 12 PNG from the support helper. It is the page the
// preview is drawn from and the page the size line counts.
std::string Page() {
  return QuorvantaTest::MakeImageBytes(8, 12, "PNG").toStdString();
}

// A ComicInfo document with the given child elements (already escaped).
std::string Info(const std::string& children) {
  // The declaration names no encoding, so an XML parser reads the bytes as UTF-8. The UTF-8 and
  // binary cases rely on that.
  return "<?xml version=\"1.0\"?><ComicInfo>" + children + "</ComicInfo>";
}

// Neither the name nor the text is escaped here. For example, Element("Title", "T") gives
// <Title>T</Title>, so callers pass entities such as &lt; themselves.
std::string Element(const std::string& name, const std::string& text) {
  return "<" + name + ">" + text + "</" + name + ">";
}

class ComicInfoViewerTest : public ::testing::Test {
protected:
  // Configuration is one instance for the whole process, so each test sets the full-path setting
  // to a known value before a viewer reads it.
  void SetUp() override { Configuration::Instance().SetShowFullPath(false); }

  // The folder is new for each test. Reusing a name inside one test (text.cbz, Gone.cbz) rewrites
  // the same comic on purpose.
  QString Path(const QString& name) const { return folder.filePath(name); }

  // A zip comic with one page and, when `info` is not empty, a ComicInfo.xml entry.
  QString Comic(const QString& name, const std::string& info) const {
    // The page entry always comes first, so every comic built here has exactly one page. That
    // single page is why the size lines below pass 1 as the page count.
    std::vector<ZipEntry> entries{{"page01.png", Page()}};
    if (!info.empty())
      entries.push_back({"ComicInfo.xml", info});
    // Writing to an existing name replaces that comic. The refresh and registry tests depend on
    // this to change a file under an open viewer.
    QuorvantaTest::BuildZip(Path(name).toStdString(), entries);
    return Path(name);
  }

  // Opens the viewer of `path` through the registry.
  ComicInfoViewer* Show(const QString& path) {
    // The viewer is looked up in the registry afterwards. If nothing opened (no host, for
    // example), value() gives a null pointer.
    ShowComicInformation(path);
    return ComicInfoViewerWindows.value(path);
  }

  // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions that return void. A
  // missing object name is therefore reported with the name, and null is returned.
  template <typename T> static T* Child(ComicInfoViewer* viewer, const char* name) {
    auto* child = viewer->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // Line edits are tried first, then labels. That lets one helper read both the data fields and
  // labels such as labelStatus and labelFileSize.
  static QString Text(ComicInfoViewer* viewer, const char* name) {
    if (auto* field = viewer->findChild<QLineEdit*>(QLatin1String(name)))
      return field->text();
    return Child<QLabel>(viewer, name)->text();
  }
  static QString Status(ComicInfoViewer* viewer) { return Text(viewer, "labelStatus"); }
  static QLabel* Link(ComicInfoViewer* viewer) { return Child<QLabel>(viewer, "labelLink"); }
  static QTextEdit* Summary(ComicInfoViewer* viewer) {
    return Child<QTextEdit>(viewer, "textEditSummary");
  }

  // Members are destroyed in reverse order, so the host and its viewers go before the temporary
  // folder and its comics are removed.
  QTemporaryDir folder;
  QuorvantaTest::RecordingComicHost host; // parents the viewers, which go with it
};

// A plain TEST, since only the static size line is checked. Bytes are divided by 1048576 and
// rounded to two places. For example, 5242 gives 0.004999 and shows 0.00, while 5243 gives
// 0.0050001 and shows 0.01. 10737418240 is 10240 MiB. Format 0 is ZIP, 1 is RAR, 2 is RAW, and 3
// or 9 are Unknown. "1 pages" has no singular form.
TEST(ComicInfoViewerSizeLineTest, MebibytesWithTwoDecimalsAndAPointInAnyLocale) {
  struct Case {
    qint64 bytes;
    int pages;
    int format;
    const char* expected;
  } cases[] = {
      {0, 0, 0, "0.00 MB, 0 pages, ZIP format"},
      {1048576, 24, 0, "1.00 MB, 24 pages, ZIP format"},
      {1572864, 3, 1, "1.50 MB, 3 pages, RAR format"},
      {5242, 1, 2, "0.00 MB, 1 pages, RAW format"}, // just under 0.005
      {5243, 1, 2, "0.01 MB, 1 pages, RAW format"},
      {10737418240, 7, 3, "10240.00 MB, 7 pages, Unknown format"},
      {1048575, 1, 9, "1.00 MB, 1 pages, Unknown format"},
  };
  // German writes a decimal comma, so a separator taken from the locale would fail here. The
  // default is set back to C afterwards so later tests format normally.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  for (const Case& c : cases)
    EXPECT_EQ(ComicInfoViewer::SizeLine(c.bytes, c.pages, c.format), c.expected) << c.bytes;
  QLocale::setDefault(QLocale::c());
}

// The Title carries escaped markup and must appear as literal text, not bold. The Year has spaces
// around it that must be trimmed. The Web value carries &amp; that must stay escaped in the href.
TEST_F(ComicInfoViewerTest, EveryFieldOfAFullDocumentIsShown) {
  const std::string info =
      Info(Element("Title", "The &lt;b&gt;Title&lt;/b&gt;") + Element("Series", "Away") +
           Element("Number", "12a") + Element("Volume", "2") + Element("Summary", "Plain summary") +
           Element("Year", " 2012 ") + Element("Month", "7") + Element("Writer", "W") +
           Element("Penciller", "P") + Element("Inker", "I") + Element("Colorist", "C") +
           Element("Letterer", "L") + Element("CoverArtist", "CA") + Element("Editor", "E") +
           Element("Publisher", "Pub") + Element("Imprint", "Imp") + Element("Genre", "G") +
           Element("Web", "https://example.org/away?issue=12&amp;x=1") +
           Element("PageCount", "24") + Element("LanguageISO", "fr") + Element("Format", "TPB") +
           Element("Characters", "Ch") + Element("Teams", "Te") + Element("Locations", "Lo") +
           Element("BlackAndWhite", "No") + Element("Manga", "Yes"));
  const QString path = Comic(QStringLiteral("Away 012 (2012).cbz"), info);
  ComicInfoViewer* viewer = Show(path);
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  // The recording host parents each viewer, which is also what removes the viewers when the
  // fixture ends.
  EXPECT_EQ(viewer->parentWidget(), host.HostWindow());
  EXPECT_EQ(viewer->windowTitle(), "Comic Information - Away #12");
  EXPECT_EQ(Status(viewer), "Loaded");
  // The expected line is built from the file's real size, one page and format 0 (ZIP), rather than
  // from a fixed number of bytes.
  EXPECT_EQ(Text(viewer, "labelFileSize"), ComicInfoViewer::SizeLine(QFile(path).size(), 1, 0));

  // Pairs of object name and expected text. Note that the Colorist element is shown in
  // lineEditColorer.
  const std::pair<const char*, const char*> fields[] = {
      {"lineEditTitle", "The <b>Title</b>"},
      {"lineEditSeries", "Away"},
      {"lineEditNumber", "12a"},
      {"lineEditVolume", "2"},
      {"lineEditYear", "2012"},
      {"lineEditMonth", "7"},
      {"lineEditWriter", "W"},
      {"lineEditPenciller", "P"},
      {"lineEditInker", "I"},
      {"lineEditColorer", "C"},
      {"lineEditLetterer", "L"},
      {"lineEditCoverArtist", "CA"},
      {"lineEditEditor", "E"},
      {"lineEditPublisher", "Pub"},
      {"lineEditImprint", "Imp"},
      {"lineEditGenre", "G"},
      {"lineEditPages", "24"},
      {"lineEditLanguage", "fr"},
      {"lineEditFormat", "TPB"},
      {"lineEditCharacters", "Ch"},
      {"lineEditTeams", "Te"},
      {"lineEditLocations", "Lo"},
  };
  for (const auto& [name, expected] : fields)
    EXPECT_EQ(Text(viewer, name), expected) << name;
  EXPECT_EQ(Summary(viewer)->toPlainText(), "Plain summary");
  EXPECT_TRUE(Child<QCheckBox>(viewer, "checkBoxManga")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(viewer, "checkBoxBlackAndWhite")->isChecked());
  // Inside the href the ampersand is written as &amp;, as HTML attributes need.
  EXPECT_EQ(Link(viewer)->text(), "<a href=\"https://example.org/away?issue=12&amp;x=1\">Link</a>");
  // A non-null pixmap shows that a cover was drawn from the comic's page.
  EXPECT_FALSE(Child<QLabel>(viewer, "labelPreview")->pixmap().isNull());
}

// Missing numeric elements show -1, while missing text elements show an empty field.
TEST_F(ComicInfoViewerTest, AbsentElementsShowMinusOneAndNoLink) {
  ComicInfoViewer* viewer = Show(Comic(QStringLiteral("Bare.cbz"), Info(Element("Title", "T"))));
  for (const char* name : {"lineEditVolume", "lineEditMonth", "lineEditYear", "lineEditPages"})
    EXPECT_EQ(Text(viewer, name), "-1") << name;
  EXPECT_EQ(Text(viewer, "lineEditSeries"), "");
  // The text is rich and holds the entities, so it renders as <no link>. No tooltip is set.
  EXPECT_EQ(Link(viewer)->text(), "&lt;no link&gt;");
  EXPECT_EQ(Link(viewer)->textFormat(), Qt::RichText);
  EXPECT_TRUE(Link(viewer)->toolTip().isEmpty());
}

// One case per kind of outcome. A zip without ComicInfo, a lone image shown as one RAW page, an
// empty .txt file, a zip with ComicInfo but no pages, cut-off XML, and a root named in lower case.
// The root case shows that the root-name check is case-sensitive.
TEST_F(ComicInfoViewerTest, StatusSaysWhyNothingOrSomethingFailed) {
  QuorvantaTest::WriteImageFile(Path(QStringLiteral("single.jpg")), 30, 20, "JPG");
  // The temporary QFile closes when the statement ends, leaving an empty notes.txt.
  QFile(Path(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
  QuorvantaTest::BuildZip(Path(QStringLiteral("nopages.cbz")).toStdString(),
                          {{"ComicInfo.xml", Info("")}});
  struct Case {
    QString path;
    QString status;
    QString sizeLine;
    bool cover;
  } cases[] = {
      {Comic(QStringLiteral("plain.cbz"), ""), "File contains no comic information",
       ComicInfoViewer::SizeLine(QFile(Path(QStringLiteral("plain.cbz"))).size(), 1, 0), true},
      {Path(QStringLiteral("single.jpg")), "Individual images cannot have comic information.",
       ComicInfoViewer::SizeLine(QFile(Path(QStringLiteral("single.jpg"))).size(), 1, 2), true},
      {Path(QStringLiteral("notes.txt")),
       "Failed to load - The file extension was not recognized as a valid format.", "", false},
      {Path(QStringLiteral("nopages.cbz")),
       "Failed to load - The file is not loaded or contains no images.",
       ComicInfoViewer::SizeLine(QFile(Path(QStringLiteral("nopages.cbz"))).size(), 0, 0), false},
      {Comic(QStringLiteral("broken.cbz"), "<ComicInfo><Title>"), "Failed to load - ", "", true},
      {Comic(QStringLiteral("lower.cbz"), "<comicinfo/>"),
       "Failed to load - The document does not contain the expected root node.", "", true},
  };
  for (const Case& c : cases) {
    ComicInfoViewer* viewer = Show(c.path);
    EXPECT_TRUE(Status(viewer).startsWith(c.status)) << Status(viewer).toStdString();
    // The size line is compared only when one is expected or no cover is expected. The broken and
    // lower cases have a cover and an empty expected line, so they skip this check.
    if (!c.sizeLine.isEmpty() || !c.cover) {
      EXPECT_EQ(Text(viewer, "labelFileSize"), c.sizeLine) << c.path.toStdString();
    }
    auto* cover = Child<QLabel>(viewer, "labelPreview");
    // The pixmap must be present exactly when a cover is expected. Without one, the label falls
    // back to its text.
    EXPECT_EQ(!cover->pixmap().isNull(), c.cover) << c.path.toStdString();
    if (!c.cover) {
      EXPECT_EQ(cover->text(), "No preview available");
    }
  }
  // The viewers of this loop are never closed, so the broken comic's viewer is still registered.
  // Its parser message is expected to include the offset of the error.
  EXPECT_TRUE(Status(ComicInfoViewerWindows.value(Path(QStringLiteral("broken.cbz"))))
                  .contains(", offset"));
}

// Each case has one bad byte sequence: a lone lead byte, a sequence cut short, a byte that never
// occurs in UTF-8, and a sequence the decoder rejects. The last case is valid. Fields read before
// the bad element stay filled: in the third case Title and Series show, because only Summary
// fails.
TEST_F(ComicInfoViewerTest, TextThatIsNotUtf8FailsTheLoadAndKeepsTheFieldsShownBefore) {
  struct Case {
    std::string children;
    QString status;
    QString title, series; // the fields as the failed load leaves them
  } cases[] = {
      {Element("Title", "Dawn") + Element("Series", "Caf\xe9 noir"),
       "Failed to load - Invalid UTF-8", "Dawn", ""},
      {Element("Title", "Dawn") + Element("Series", "Cut \xe2\x82"),
       "Failed to load - Not enough space", "Dawn", ""},
      {Element("Title", "Dawn") + Element("Series", "Dusk") + Element("Summary", "\xff"),
       "Failed to load - Invalid UTF-8", "Dawn", "Dusk"},
      {Element("Title", "Dawn") + Element("Web", "https://a.example/\xc0\xaf"),
       "Failed to load - Invalid UTF-8", "Dawn", ""},
      {Element("Title", "Caf\xc3\xa9"), "Loaded", "Caf\u00e9", ""},
  };
  for (const Case& c : cases) {
    const QString path = Comic(QStringLiteral("text.cbz"), Info(c.children));
    ComicInfoViewer* viewer = Show(path);
    EXPECT_EQ(Status(viewer).toStdString(), c.status.toStdString()) << c.children;
    EXPECT_EQ(Text(viewer, "lineEditTitle"), c.title) << c.children;
    EXPECT_EQ(Text(viewer, "lineEditSeries"), c.series) << c.children;
    // The size line comes from the file, not the document, so it is filled even when parsing
    // fails.
    EXPECT_FALSE(Text(viewer, "labelFileSize").isEmpty()) << c.children;
    // Deleting removes the registry entry. Without this, the next Show of text.cbz would activate
    // the visible viewer and not load the rewritten comic.
    delete viewer;
  }
}

// The limit itself loads and one byte over is refused. Deflating keeps the zip small while its
// entry unpacks to `size` bytes. A refused read leaves the new viewer's Title empty.
TEST_F(ComicInfoViewerTest, ComicInformationOverSixteenMebibytesIsAFailedRead) {
  for (const std::int64_t size : {Quorvanta::MaxComicInfoSize, Quorvanta::MaxComicInfoSize + 1}) {
    const std::string document = QuorvantaTest::PaddedDocument(
        static_cast<std::size_t>(size), "<ComicInfo><Title>Dawn</Title><Notes>",
        "</Notes></ComicInfo>");
    const QString path = Path(QStringLiteral("big.cbz"));
    QuorvantaTest::BuildZip(
        path.toStdString(),
        {{"page01.png", Page()}, {"ComicInfo.xml", document, QuorvantaTest::ZipMethod::Deflated}});
    ComicInfoViewer* viewer = Show(path);
    const bool refused = size > Quorvanta::MaxComicInfoSize;
    EXPECT_EQ(Status(viewer), refused ? "Failed to load - The file could not be read." : "Loaded");
    EXPECT_EQ(Text(viewer, "lineEditTitle"), refused ? "" : "Dawn");
    delete viewer;
  }
}

// A failed refresh leaves the title and size line from the last good load. A later load with no
// ComicInfo changes only the status, so old field values can outlive the document they came from.
TEST_F(ComicInfoViewerTest, RefreshAfterTheFileWentKeepsThePreviousFields) {
  const QString path = Comic(QStringLiteral("Gone.cbz"), Info(Element("Title", "Before")));
  ComicInfoViewer* viewer = Show(path);
  const QString sizeLine = Text(viewer, "labelFileSize");
  QFile::remove(path);
  Child<QToolButton>(viewer, "toolButtonRefresh")->click();
  EXPECT_TRUE(Status(viewer).startsWith("Failed to load - ")) << Status(viewer).toStdString();
  EXPECT_EQ(Text(viewer, "lineEditTitle"), "Before");
  EXPECT_EQ(Text(viewer, "labelFileSize"), sizeLine);

  // A comic rewritten without ComicInfo overwrites only what the load reaches.
  Comic(QStringLiteral("Gone.cbz"), "");
  Child<QToolButton>(viewer, "toolButtonRefresh")->click();
  EXPECT_EQ(Status(viewer), "File contains no comic information");
  EXPECT_EQ(Text(viewer, "lineEditTitle"), "Before");
}

// The registry is keyed by exact path. A visible viewer is only activated, which is why it still
// shows First after the file changed.
TEST_F(ComicInfoViewerTest, OneViewerPerExactPathActivatedWhileVisibleReplacedWhenClosed) {
  const QString path = Comic(QStringLiteral("Book.cbz"), Info(Element("Title", "First")));
  ComicInfoViewer* first = Show(path);
  Comic(QStringLiteral("Book.cbz"), Info(Element("Title", "Second")));
  EXPECT_EQ(Show(path), first); // visible: activated, not reloaded
  EXPECT_EQ(Text(first, "lineEditTitle"), "First");

  // Paths that differ in letter case name different files here.
  const QString upper = Comic(QStringLiteral("BOOK.cbz"), Info(Element("Title", "Upper")));
  ComicInfoViewer* other = Show(upper);
  EXPECT_NE(other, first);
  EXPECT_EQ(Text(other, "lineEditTitle"), "Upper");

  // Close only hides the viewer, and the registry entry stays.
  Child<QToolButton>(first, "toolButtonClose")->click();
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(ComicInfoViewerWindows.value(path), first); // a closed viewer stays until asked for
  QPointer<ComicInfoViewer> closed(first);
  // Asking again for a hidden viewer's path builds a fresh one from the current file. The old one
  // is removed by a deferred delete, which sendPostedEvents runs right away.
  ComicInfoViewer* fresh = Show(path);
  EXPECT_NE(fresh, first);
  EXPECT_TRUE(fresh->isVisible());
  EXPECT_EQ(Text(fresh, "lineEditTitle"), "Second");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  // The old viewer's destruction removes the entry only while the entry still points at that
  // viewer. Otherwise it would drop the fresh one.
  EXPECT_EQ(ComicInfoViewerWindows.value(path), fresh); // the old viewer's end keeps the new entry

  // Escape hides the viewer like Close, and the entry for the other path stays.
  QTest::keyClick(other, Qt::Key_Escape); // hides as well
  EXPECT_FALSE(other->isVisible());
  EXPECT_EQ(ComicInfoViewerWindows.value(upper), other);

  // Deleting a visible viewer directly removes its own entry and leaves the other path's entry
  // alone.
  delete fresh;
  EXPECT_FALSE(ComicInfoViewerWindows.contains(path));
  EXPECT_TRUE(ComicInfoViewerWindows.contains(upper));
}

// With no ComicTagger path set, the button brings up a dialog titled ComicTagger. The watcher
// answers Cancel so the modal dialog cannot block the test.
TEST_F(ComicInfoViewerTest, EditButtonHandsTheComicToTheEditorLaunch) {
  Configuration::Instance().SetComicTaggerPath("");
  ComicInfoViewer* viewer = Show(Comic(QStringLiteral("Edit.cbz"), ""));
  QuorvantaTest::ModalDialogWatcher watcher({QMessageBox::Cancel});
  Child<QAbstractButton>(viewer, "buttonComicTagger")->click();
  EXPECT_EQ(watcher.Titles(), QStringList{"ComicTagger"}); // the first-use explanation
}

// With no registered host, nothing opens and nothing is registered. The host is registered again
// before the check so that later tests and teardown find it.
TEST_F(ComicInfoViewerTest, WithoutAHostNothingOpens) {
  const QString path = Comic(QStringLiteral("Lonely.cbz"), "");
  ComicHost::Unregister(&host);
  ShowComicInformation(path);
  ComicHost::Register(&host);
  EXPECT_FALSE(ComicInfoViewerWindows.contains(path));
}

// Only http and https with a host become links. The scheme and host are lowered, surrounding
// spaces are trimmed, and spaces, bars, quotes and angle brackets are percent-encoded. Anything
// else, including a host with a space, is shown as plain text so that markup in it is never
// rendered.
TEST_F(ComicInfoViewerTest, WebBecomesALinkOnlyForHttpAndHttps) {
  QuorvantaTest::UrlRecorder recorder;
  struct Case {
    std::string web; // as written in the document, escaped
    QString shown;   // the plain text shown; empty when a link is expected
    QString href;
  } cases[] = {
      {"javascript:alert(1)", "javascript:alert(1)", ""},
      {"file:///etc/passwd", "file:///etc/passwd", ""},
      {"&lt;img src=file:///etc/passwd&gt;", "<img src=file:///etc/passwd>", ""},
      {"https:///no-host", "https:///no-host", ""},
      {"ftp://a.example/x", "ftp://a.example/x", ""},
      {"https://a b.example/", "https://a b.example/", ""},
      {"HTTP://A.example/p?q=1&amp;r='2'", "", "http://a.example/p?q=1&r='2'"},
      {" https://a.example/%22x%22 ", "", "https://a.example/%22x%22"},
      {"https://example.org/a b", "", "https://example.org/a%20b"},
      {"https://example.org/search?q=a|b", "", "https://example.org/search?q=a%7Cb"},
      {"http://a.example/\"&gt;&lt;img src=x&gt;", "", "http://a.example/%22%3E%3Cimg%20src=x%3E"},
  };
  for (const Case& c : cases) {
    const QString path = Comic(QStringLiteral("web.cbz"), Info(Element("Web", c.web)));
    ComicInfoViewer* viewer = Show(path);
    QLabel* link = Link(viewer);
    // No case may carry image markup into the tooltip, whether it became a link or not.
    EXPECT_FALSE(link->toolTip().contains(QLatin1String("<img"))) << c.web;
    if (c.href.isEmpty()) {
      EXPECT_EQ(link->textFormat(), Qt::PlainText) << c.web;
      EXPECT_EQ(link->text(), c.shown) << c.web;
    } else {
      // The href is HTML-escaped in the label's markup, while the opened URL has its plain
      // ampersand.
      EXPECT_EQ(link->text(), QStringLiteral("<a href=\"%1\">Link</a>").arg(c.href.toHtmlEscaped()))
          << c.web;
      // The click lands after the width of "Li" at half height, inside the word Link.
      const QPoint onTheWord(link->fontMetrics().horizontalAdvance("Li"), link->height() / 2);
      QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, onTheWord);
      ASSERT_EQ(recorder.Urls().size(), 1) << c.web;
      EXPECT_EQ(recorder.Urls()[0].toString(QUrl::FullyEncoded), c.href);
    }
    recorder.Clear();
    // A link that reaches the label by any other way is checked again before it opens.
    Q_EMIT link->linkActivated(QStringLiteral("file:///etc/passwd"));
    Q_EMIT link->linkActivated(QStringLiteral("javascript:alert(1)"));
    EXPECT_TRUE(recorder.Urls().isEmpty()) << c.web;
    delete viewer;
  }
}

// Rich text is kept only within limits: 32 nested divs is fine but 33 is not, a 1001-character run
// is not, and 70000 characters (14000 times five) exceeds 64 KiB. The summary is escaped before it
// goes into the XML, so the parser hands the markup back as text.
TEST_F(ComicInfoViewerTest, SummaryIsRichOnlyWithinTheLimitsAndLoadsNoResource) {
  const QString image = Path(QStringLiteral("secret.png"));
  QuorvantaTest::WriteImageFile(image, 4, 4, "PNG");
  const QString imageUrl = QUrl::fromLocalFile(image).toString();
  struct Case {
    QString summary;
    bool rich;
  } cases[] = {
      {"<b>bold</b> and <i>italic</i><br>line", true},
      {QString("<div>").repeated(32) + "deep" + QString("</div>").repeated(32), true},
      {QString("<div>").repeated(33) + "deep" + QString("</div>").repeated(33), false},
      {"<p>" + QString(1001, QLatin1Char('w')), false},
      {"<p>" + QString("word ").repeated(14000), false}, // over 64 KiB
      {"<img src=\"" + imageUrl + "\"><img src=\"" + image + "\">", true},
  };
  for (const Case& c : cases) {
    const QString path = Comic(QStringLiteral("summary.cbz"),
                               Info(Element("Summary", c.summary.toHtmlEscaped().toStdString())));
    ComicInfoViewer* viewer = Show(path);
    QTextDocument* document = Summary(viewer)->document();
    // Image resources are requested during layout. Without forcing layout, the resource check
    // below would look at nothing.
    document->documentLayout()->documentSize(); // lays out, images included
    // Plain text equals the source only when the summary was shown as plain. Rendered markup loses
    // its tags.
    EXPECT_EQ(document->toPlainText() == c.summary, !c.rich) << c.summary.left(60).toStdString();
    for (const QString& url : {imageUrl, image})
      EXPECT_EQ(
          qvariant_cast<QPixmap>(document->resource(QTextDocument::ImageResource, url)).size(),
          QSize(1, 1)); // a transparent pixel, not the 4 x 4 file
    delete viewer;
  }
}

// Inputs too big or odd to lay out cheaply must still open. Binary here is every byte from 1 to
// 255 except < and &, so element boundaries survive. Deep is 200000 nested <a> elements inside
// Notes.
TEST_F(ComicInfoViewerTest, OutsizedAndBinaryDocumentsOpenAndShowTheirStatus) {
  const std::string longField(100000, 'x');
  std::string binary;
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '<' && byte != '&')
      binary += static_cast<char>(byte);
  std::string deep;
  for (int i = 0; i < 200000; ++i)
    deep += "<a>";
  for (int i = 0; i < 200000; ++i)
    deep += "</a>";
  std::string everyField = Element("Web", "https://a.example/" + longField);
  for (const char* name : {"Title", "Series", "Number", "Summary", "Writer", "Penciller", "Inker",
                           "Colorist", "Letterer", "CoverArtist", "Editor", "Publisher", "Imprint",
                           "Genre", "LanguageISO", "Format", "Characters", "Teams", "Locations"})
    everyField += Element(name, longField);
  // 200000 copies of an escaped "<b>x</b> " come to 1.8 million characters once decoded.
  const std::string bigSummary = QString("&lt;b&gt;x&lt;/b&gt; ").repeated(200000).toStdString();
  struct Case {
    const char* name;
    std::string info;
    QString status;
  } cases[] = {
      {"fields of 100,000 characters", Info(everyField), "Loaded"},
      {"megabytes of summary markup", Info(Element("Summary", bigSummary)), "Loaded"},
      {"deep nesting", Info(Element("Series", "S") + Element("Notes", deep)), "Loaded"},
      {"nested tables in the summary",
       Info(Element("Summary", QString("&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;/i&gt;&lt;/b&gt;")
                                   .repeated(20)
                                   .toStdString())),
       "Loaded"},
      {"binary bytes", Info(Element("Title", binary) + Element("Summary", binary)),
       "Failed to load - Invalid UTF-8"},
      {"binary document", binary, "Failed to load - "},
  };
  for (const Case& c : cases) {
    // Each case gets its own file named after it, and no viewer is deleted. That lets two cases be
    // looked up afterwards by path.
    const QString path = Comic(QStringLiteral("%1.cbz").arg(QLatin1String(c.name)), c.info);
    ComicInfoViewer* viewer = Show(path);
    // Showing is followed by layout and painting, which is where outsized content would be slow.
    QCoreApplication::processEvents(); // lays out and paints what was shown
    EXPECT_TRUE(Status(viewer).startsWith(c.status)) << c.name;
  }
  ComicInfoViewer* longOne = ComicInfoViewerWindows.value(Path("fields of 100,000 characters.cbz"));
  // The cursor stays at 0 so the start of a long title is what shows.
  EXPECT_EQ(Child<QLineEdit>(longOne, "lineEditTitle")->cursorPosition(), 0);
  EXPECT_EQ(Link(longOne)->textFormat(), Qt::RichText);
  // 100000 characters is exactly the cut length, so the summary shows whole with no ellipsis.
  EXPECT_EQ(Summary(longOne)->toPlainText(), QString::fromStdString(longField));
  // Megabytes are shown cut short, so that laying them out stays quick.
  ComicInfoViewer* big = ComicInfoViewerWindows.value(Path("megabytes of summary markup.cbz"));
  // The summary is over the limits, so it is shown as plain decoded text. It is cut to its first
  // 100000 characters and then U+2026, the ellipsis, is added.
  EXPECT_EQ(
      Summary(big)->toPlainText(),
      QString::fromStdString(bigSummary).replace("&lt;", "<").replace("&gt;", ">").left(100000) +
          QChar(0x2026));
}

} // namespace
