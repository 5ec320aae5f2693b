/*
 * Shows one comic file's size, page count, format, first-page preview and embedded comic
 * information in a dialog. ShowComicInformation keeps one registered viewer per path in
 * ComicInfoViewerWindows, raising a visible one or replacing a hidden one, then shows a new dialog
 * and calls Load; the Refresh button calls Load again. Load paints the status, runs ReadComic and
 * turns any exception into a failed-load status. Texts from the file are decoded strictly as UTF-8
 * and cut to a bounded length for display, and the Web value becomes a clickable link only when it
 * is an http or https address with a host.
 */
#include "panels/info/ComicInfoViewer.h"

#include <exception>
#include <memory>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>
#include <QUrl>

#include "app/common/GuiUtilities.h"
#include "app/common/ProcessObjects.h"
#include "app/common/RichTextLimits.h"
#include "app/launch/ComicHost.h"
#include "app/launch/ComicLookups.h"
#include "core/ComicFile.h"
#include "core/ComicFormat.h"
#include "core/ComicInfo.h"
#include "core/TextUtilities.h"
#include "core/VByteArray.h"
#include "panels/info/LaunchComicTagger.h"

#include "ui_ComicInfoViewer.h"

namespace {

bool IsWebScheme(const QUrl& url) {
  // Any other scheme, file or mailto among them, is refused.
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The address a Web value names when it is an http or https address with a host; else invalid.
// The parse is tolerant: spaces and other characters an address may not hold are percent-encoded.
QUrl WebAddress(const QString& web) {
  const QUrl url(web.trimmed(), QUrl::TolerantMode);
  // A bare text such as "example" parses as a valid relative address but fails here for lack of a
  // scheme.
  if (!url.isValid() || !IsWebScheme(url) || url.host().isEmpty())
    return QUrl();
  return url;
}

// Outside texts are shown up to this many characters, so that laying them out stays quick.
constexpr qsizetype MaxShownLength = 100000;

QString Shown(const QString& text) {
  // A 100001-character text shows its first 100000 and an ellipsis; one of 100000 shows whole.
  return text.size() <= MaxShownLength ? text : text.left(MaxShownLength) + QChar(0x2026);
}

// A text of the record up to its first NUL, decoded strictly: bytes that are not UTF-8 throw
// the core's conversion error, which the viewer shows as its read failure. The toolkit's decoder
// does the work; the core's strict one runs only to raise the error.
QString DecodedText(const std::string& text) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The view ends at the first NUL; a stateless decoder keeps no partial sequence from one call to
  // the next.
  QString decoded = decoder.decode(QByteArrayView(text.c_str()));
  if (decoder.hasError())
    return QString::fromStdU16String(Quorvanta::Utf8ToWide(text.c_str()));
  return decoded;
}

void SetText(QLineEdit* field, const std::string& text) {
  field->setText(DecodedText(text));
  field->setCursorPosition(0); // long values show their beginning
}

void SetNumber(QLineEdit* field, int number) {
  field->setText(QString::number(number));
}

} // namespace

ComicInfoViewer::ComicInfoViewer(const QString& comicPath, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ComicInfoViewer>()), comicPath(comicPath) {
  ui->setupUi(this);
  connect(ui->labelLink, &QLabel::linkActivated, this, &ComicInfoViewer::OpenLink);
  setWindowTitle(tr("Comic Information - %1").arg(ComicDisplayName(comicPath)));
  ui->labelStatus->setText(tr("Loading file..."));
}

ComicInfoViewer::~ComicInfoViewer() {
  // The entry is erased only when it still names this dialog; ShowComicInformation may already
  // have registered a newer viewer for the path.
  const auto entry = ComicInfoViewerWindows.constFind(comicPath);
  if (entry != ComicInfoViewerWindows.cend() && entry.value() == this)
    ComicInfoViewerWindows.erase(entry);
}

void ComicInfoViewer::Load() {
  ui->labelStatus->setText(tr("Loading file..."));
  // Paints the dialog and the status before the read blocks; input waits, so no click re-enters.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  try {
    ReadComic();
  } catch (const std::exception& error) {
    SetFailedStatus(error.what());
  } catch (...) {
    SetFailedStatus(tr("Unknown read error").toStdString());
  }
}

void ComicInfoViewer::ReadComic() {
  const std::unique_ptr<Quorvanta::ComicFile> comic =
      Quorvanta::ComicFile::Create(comicPath.toUtf8().constData());
  comic->Load();
  ui->labelFileSize->setText(
      SizeLine(QFileInfo(comicPath).size(), comic->GetPageCount(), comic->GetFormat()));

  Quorvanta::VByteArray page;
  comic->ReadFirstPage(page);
  ui->labelPreview->SetPixmap(LoadPixmap(page, -1, -1));

  // This check follows the preview, so a single image still shows its picture, size and format.
  if (comic->GetFormat() == Quorvanta::ComicFormat::Image) {
    ui->labelStatus->setText(tr("Individual images cannot have comic information."));
    return;
  }
  if (!comic->HasComicInformation()) {
    ui->labelStatus->setText(tr("File contains no comic information"));
    return;
  }
  ShowFields(comic->ReadComicInformation());
  ui->labelStatus->setText(tr("Loaded"));
}

void ComicInfoViewer::ShowFields(const Quorvanta::ComicInfo& info) {
  // Each line edit is paired with its value so one loop decodes and fills them all; a new field
  // needs one entry.
  const std::pair<QLineEdit*, std::string> texts[] = {
      {ui->lineEditTitle, info.GetTitle()},
      {ui->lineEditSeries, info.GetSeries()},
      {ui->lineEditWriter, info.GetWriter()},
      {ui->lineEditPenciller, info.GetPenciller()},
      {ui->lineEditInker, info.GetInker()},
      {ui->lineEditColorer, info.GetColorist()},
      {ui->lineEditLetterer, info.GetLetterer()},
      {ui->lineEditCoverArtist, info.GetCoverArtist()},
      {ui->lineEditEditor, info.GetEditor()},
      {ui->lineEditCharacters, info.GetCharacters()},
      {ui->lineEditTeams, info.GetTeams()},
      {ui->lineEditLocations, info.GetLocations()},
      {ui->lineEditNumber, info.GetNumber()},
      {ui->lineEditLanguage, info.GetLanguageIso()},
      {ui->lineEditGenre, info.GetGenre()},
      {ui->lineEditFormat, info.GetFormat()},
      {ui->lineEditPublisher, info.GetPublisher()},
      {ui->lineEditImprint, info.GetImprint()},
  };
  for (const auto& [field, text] : texts)
    SetText(field, text);
  SetNumber(ui->lineEditVolume, info.GetVolume());
  SetNumber(ui->lineEditMonth, info.GetMonth());
  SetNumber(ui->lineEditYear, info.GetYear());
  SetNumber(ui->lineEditPages, info.GetPageCount());

  const QString summary = DecodedText(info.GetSummary());
  // Only a summary that RichTextLimits::Allows is set as text the edit may read as rich text; any
  // other goes in as plain text cut by Shown.
  if (RichTextLimits::Allows(summary))
    ui->textEditSummary->setText(summary);
  else
    ui->textEditSummary->setPlainText(Shown(summary));

  // Only the value 1 checks a box; any other value leaves it clear.
  ui->checkBoxManga->setChecked(info.GetManga() == 1);
  ui->checkBoxBlackAndWhite->setChecked(info.GetBlackAndWhite() == 1);
  ShowLink(DecodedText(info.GetWeb()));
}

void ComicInfoViewer::ShowLink(const QString& web) {
  // convertFromPlainText escapes the value, so markup in it shows literally in the tooltip.
  ui->labelLink->setToolTip(web.isEmpty() ? QString() : Qt::convertFromPlainText(Shown(web)));
  if (web.isEmpty()) {
    ui->labelLink->setTextFormat(Qt::RichText);
    // The escaped brackets display as <no link> in rich text.
    ui->labelLink->setText(tr("&lt;no link&gt;"));
    return;
  }
  const QUrl address = WebAddress(web);
  if (!address.isValid()) {
    // A value that is not a usable web address is shown as plain text, making no link.
    ui->labelLink->setTextFormat(Qt::PlainText);
    ui->labelLink->setText(Shown(web));
    return;
  }
  ui->labelLink->setTextFormat(Qt::RichText);
  // The address is fully encoded and HTML-escaped, so a quote cannot end the href attribute; the
  // label itself always reads Link.
  ui->labelLink->setText(QStringLiteral("<a href=\"%1\">Link</a>")
                             .arg(address.toString(QUrl::FullyEncoded).toHtmlEscaped()));
}

void ComicInfoViewer::OpenLink(const QString& link) {
  // The activated href is checked again before QDesktopServices opens it.
  const QUrl address = WebAddress(link);
  if (address.isValid())
    QDesktopServices::openUrl(address);
}

void ComicInfoViewer::SetFailedStatus(const std::string& message) {
  ui->labelStatus->setText(tr("Failed to load - %1").arg(FromStdString(message)));
}

QString ComicInfoViewer::SizeLine(qint64 bytes, int pageCount, int format) {
  // 5242880 bytes divided by 1048576 (1024 × 1024) give "5.00 MB", always with two decimals.
  return tr("%1 MB, %2 pages, %3 format")
      .arg(QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 2),
           QString::number(pageCount), ComicFormatName(format));
}

void ComicInfoViewer::on_buttonComicTagger_clicked() {
  LaunchComicTagger(comicPath);
}

void ComicInfoViewer::on_toolButtonRefresh_clicked() {
  Load();
}

void ComicInfoViewer::on_toolButtonClose_clicked() {
  close();
}

void ShowComicInformation(const QString& comicPath) {
  ComicHost* host = ComicHost::Current();
  // Without a current host no viewer is made.
  if (host == nullptr)
    return;
  if (ComicInfoViewer* open = ComicInfoViewerWindows.value(comicPath)) {
    if (open->isVisible()) {
      open->raise();
      open->activateWindow();
      return;
    }
    // Deleted later: its own Load may be further up the stack.
    ComicInfoViewerWindows.remove(comicPath);
    open->deleteLater();
  }
  auto* viewer = new ComicInfoViewer(comicPath, host->HostWindow());
  // Registered before show and Load, so later calls for the same path and the destructor find this
  // viewer.
  ComicInfoViewerWindows.insert(comicPath, viewer);
  viewer->show();
  // Load runs after show so its event processing paints the visible dialog before the read blocks.
  viewer->Load();
}

QString ComicFormatName(int format) {
  switch (format) {
  case Quorvanta::ComicFormat::Zip:
    return QStringLiteral("ZIP");
  case Quorvanta::ComicFormat::Rar:
    return QStringLiteral("RAR");
  case Quorvanta::ComicFormat::Image:
    // Single images are named RAW.
    return QStringLiteral("RAW");
  default:
    return QStringLiteral("Unknown");
  }
}
