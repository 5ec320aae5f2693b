#include "app/common/ProcessObjects.h"

#include <QEvent>

#include "app/common/GuiUtilities.h"
#include "app/common/SafeFiles.h"
#include "core/SeriesName.h"

namespace {

QString CheckedRotationFile() {
  const QString path = GetDataDirectory() + QStringLiteral("PageRotation.ini");
  CheckedSettingsFile(path);
  return path;
}

} // namespace

// Definition order is initialisation order within this unit; keep it as listed in the header.
const int ComicLaunchEventType = QEvent::registerEventType();
QMap<QString, ComicInfoViewer*> ComicInfoViewerWindows;
std::string LoadedTranslationPath = "<unset>";
QSettings PageRotationSettings(CheckedRotationFile(), QSettings::IniFormat);
const std::string ComicFileNamePattern = Quorvanta::SeriesName::Pattern;
bool AppTranslationLoaded = false;
