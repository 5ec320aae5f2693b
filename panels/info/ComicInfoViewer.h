#pragma once

// The comic information viewer: a modeless dialog that shows one comic file's size, page count,
// format, cover and ComicInfo fields, read-only, reloads on request and hands the comic to the
// external metadata editor. There is at most one viewer per exact comic path
// (ComicInfoViewerWindows); ShowComicInformation opens it.
//
// Loading reads the comic synchronously on the GUI thread (the archive listing, the first page and
// the ComicInfo document). Texts from the comic are shown as plain text; the summary is shown as
// rich text only when it looks like markup and fits the rich-text limits (RichTextLimits.h),
// and it loads no resource. Outside texts are shown up to 100,000 characters. The Web value
// becomes a link only for http and https addresses. GUI thread only.

#include <memory>
#include <string>

#include <QDialog>
#include <QString>
#include <QtGlobal>

namespace Quorvanta {
class ComicInfo;
}

namespace Ui {
class ComicInfoViewer;
}

class ComicInfoViewer : public QDialog {
  Q_OBJECT

public:
  // Builds the form for `comicPath` without reading the comic.
  ComicInfoViewer(const QString& comicPath, QWidget* parent);
  // Erases the viewer's registry entry when the entry is this viewer.
  ~ComicInfoViewer() override;

  // Reads the comic and fills the form. Never clears it first: what a failed or partial load does
  // not reach keeps the values of the previous load. Failures go to the status line.
  void Load();
  void SetFailedStatus(const std::string& message);

  // "%1 MB, %2 pages, %3 format" with the size in MiB to two decimals, a "." as decimal point.
  static QString SizeLine(qint64 bytes, int pageCount, int format);

private Q_SLOTS:
  void on_buttonComicTagger_clicked();
  void on_toolButtonRefresh_clicked();
  void on_toolButtonClose_clicked();

private:
  void ReadComic();
  void ShowFields(const Quorvanta::ComicInfo& info);
  void ShowLink(const QString& web);
  static void OpenLink(const QString& link);

  std::unique_ptr<Ui::ComicInfoViewer> ui;
  const QString comicPath;
};

// Activates the visible viewer of `comicPath`, or replaces a hidden one by a new viewer (the old
// one is deleted later) that is parented on the host window, shown and loaded. Nothing without a
// registered ComicHost.
void ShowComicInformation(const QString& comicPath);

// "ZIP", "RAR", "RAW" for the format codes 0 to 2, "Unknown" otherwise; not translated.
QString ComicFormatName(int format);
