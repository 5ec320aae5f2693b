/*
 * Shares two comic-path lookups. One turns a path into display text, following the full-path
 * setting. The other falls back from a missing file to a library comic with the same file name.
 */
#include "app/launch/ComicLookups.h"

#include <QFileInfo>

#include "app/common/GuiUtilities.h"
#include "app/settings/Configuration.h"
#include "core/ComicLibrary.h"
#include "core/SeriesName.h"

namespace {

QString FileNameOf(const QString& path) {
  // Takes whichever separator comes last, so "a/b\c.cbz" gives "c.cbz". With no separator the cut
  // is -1 and the whole path stays.
  const qsizetype cut =
      std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

bool IsExistingFile(const QString& path) {
  return QFileInfo(path).isFile();
}

} // namespace

QString ComicDisplayName(const QString& path) {
  if (Configuration::Instance().GetShowFullPath())
    return path;
  return FromStdString(Quorvanta::SeriesName(path.toUtf8().constData()).GetDisplayName());
}

QString FindComicInLibraries(const QString& path) {
  // An existing file is returned as given, with no library search.
  if (IsExistingFile(path))
    return path;
  const QString wanted = FileNameOf(path);
  for (const auto& [name, library] : Configuration::Instance().GetLibraryObjects()) {
    for (const auto& item : library->GetItemsByName()) {
      const QString candidate = FromStdString(item->GetPath());
      // The name must match ignoring case, and the file must still exist, so library entries whose
      // files are gone are skipped.
      if (FileNameOf(candidate).compare(wanted, Qt::CaseInsensitive) == 0 &&
          IsExistingFile(candidate))
        return candidate;
    }
  }
  return QString();
}
