/*
 * Starts the external metadata editor on a comic. EditorPath resolves the program from the
 * configuration, asking and storing through ChooseEditor when needed; OfferToCloseComic lets the
 * host close the comic's tab; then the process is started detached. Each stored change is saved to
 * personal settings at once, including forgetting the path after a failed start.
 */
#include "panels/info/LaunchComicTagger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "app/common/GuiUtilities.h"
#include "app/common/Platform.h"
#include "app/common/RunMessageBox.h"
#include "app/common/RunToolkitDialog.h"
#include "app/launch/ComicHost.h"
#include "app/settings/Configuration.h"
#include "app/settings/PersonalSettings.h"

namespace {

// Every text here uses the QObject translation context.
QString Translate(const char* text) {
  return QCoreApplication::translate("QObject", text);
}

// Stored as UTF-8 and saved at once; an empty path forgets the editor, so the next launch asks
// again.
void StoreEditorPath(const QString& path) {
  Configuration::Instance().SetComicTaggerPath(path.toUtf8().constData());
  SavePersonalSettings();
}

// Asks for the editor's program file and stores it; false when none was chosen.
bool ChooseEditor() {
  // Starts in ComicTaggerStartFolder and lists only files with the program names given in the
  // filter.
  const QString chosen = ChooseFileName(
      nullptr, FileDialogKind::Open, Translate("Comic Tagger Path"), ComicTaggerStartFolder(),
      QStringLiteral("ComicTagger (comictagger comictagger.exe)"));
  if (chosen.isEmpty())
    return false;
  StoreEditorPath(chosen);
  return true;
}

// The editor path, asked for when none is stored or the stored one names no file; empty when the
// user declined.
QString EditorPath() {
  // There are three cases. With nothing stored, the user gets an explanation and is asked to
  // choose. A stored path that no longer names a file brings a warning and the same choice.
  // Otherwise the stored path is used unchanged. Declining a box or cancelling the file dialog
  // gives an empty result.
  const QString stored = FromStdString(Configuration::Instance().GetComicTaggerPath());
  if (stored.isEmpty()) {
    const QString explanation =
        Translate("ComicTagger must be installed separately. It can be downloaded from <a "
                  "href=\"%1\">%1</a>.If already installed, click OK to proceed with selecting "
                  "the install location.")
            .arg(ComicTaggerUrl()) +
        QStringLiteral("<br><br>");
    if (!Ask(nullptr, QMessageBox::Information, Translate("ComicTagger"), explanation,
             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, Qt::RichText) ||
        !ChooseEditor())
      return QString();
  } else if (!QFileInfo(stored).isFile()) {
    if (!Ask(nullptr, QMessageBox::Warning, Translate("Not found"),
             Translate("ComicTagger was not found in the previously selected location, select "
                       "another?") +
                 QStringLiteral("\n\n")) ||
        !ChooseEditor())
      return QString();
  }
  // Read again, since ChooseEditor may just have stored a new path.
  return FromStdString(Configuration::Instance().GetComicTaggerPath());
}

// Offers to close the comic's tab, since the editor may not be able to change an open file.
void OfferToCloseComic(const QString& comicPath) {
  ComicHost* host = ComicHost::Current();
  // Nothing is asked without a host or when the comic has no open tab.
  if (host == nullptr || !host->IsComicOpen(comicPath))
    return;
  // Declining keeps the tab open, and the launch goes on regardless.
  if (Ask(nullptr, QMessageBox::Question, Translate("Comic open"),
          Translate("The selected comic is currently open. It may not be able to be edited while "
                    "open, would you like to close it?") +
              QStringLiteral("\n\n")))
    host->CloseComic(comicPath);
}

// Absolute, so that a name starting with "-" cannot read as an option of the editor.
QString AbsolutePath(const QString& path) {
  // For example, a relative name such as -x.cbz becomes the current folder's path followed by
  // /-x.cbz.
  return QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

void LaunchComicTagger(const QString& comicPath) {
  const QString editor = EditorPath();
  if (editor.isEmpty())
    return;
  OfferToCloseComic(comicPath);
  // The comic path is the only argument; a successful start returns without waiting for the
  // editor.
  if (QProcess::startDetached(editor, QStringList{AbsolutePath(comicPath)}))
    return;
  // Yes clears the stored path, so the next launch asks for it again.
  if (Ask(nullptr, QMessageBox::Critical, Translate("ComicTagger"),
          Translate("ComicTagger could not be launched. Do you want to remove your selected path "
                    "for ComicTagger?")))
    StoreEditorPath(QString());
}

QString ComicTaggerUrl() {
  return QStringLiteral("https://github.com/comictagger/comictagger");
}

QString ComicTaggerStartFolder() {
  const QString programFiles = ProgramFilesDirectory();
  const QString editorFolder = programFiles + QStringLiteral("/ComicTagger");
  if (QFileInfo(editorFolder).isDir())
    return editorFolder;
  // findExecutable searches PATH; the dialog starts in that file's folder, not at the file itself.
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("comictagger"));
  return onPath.isEmpty() ? programFiles : QFileInfo(onPath).absolutePath();
}
