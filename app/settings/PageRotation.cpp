#include "app/settings/PageRotation.h"

#include <filesystem>

#include <QHash>
#include <QSettings>

#include "app/common/ProcessObjects.h"
#include "app/common/UserSettings.h"

namespace {

// The rotations set since the per-user stores moved into the session (UserSettings), by group
// and page: kept for the session and never written, so that the user's file is left alone and
// the toolkit never waits on a name that could not be cleared.
QHash<QString, int> sessionRotations;

QString SessionKey(const QString& group, int page) {
  return group + QLatin1Char('/') + QString::number(page);
}

} // namespace

QString PageRotationKey(const std::string& comicPath) {
  return QString::fromStdString(std::filesystem::path(comicPath).filename().string());
}

int GetPageRotation(const QString& comicKey, int page) {
  const QString group = comicKey.toLower();
  const auto kept = sessionRotations.constFind(SessionKey(group, page));
  PageRotationSettings.beginGroup(group);
  const int stored = kept != sessionRotations.cend()
                         ? *kept
                         : PageRotationSettings.value(QString::number(page), 0).toInt();
  PageRotationSettings.endGroup();
  return (stored % 4 + 4) % 4;
}

void SetPageRotation(const QString& comicKey, int page, int rotation) {
  const QString group = comicKey.toLower();
  // The store reads its file again and takes its lock when it writes.
  if (UserSettings::InSession(PageRotationSettings.fileName())) {
    sessionRotations.insert(SessionKey(group, page), rotation);
    return;
  }
  PageRotationSettings.beginGroup(group);
  if (rotation != 0)
    PageRotationSettings.setValue(QString::number(page), rotation);
  else
    PageRotationSettings.remove(QString::number(page));
  PageRotationSettings.endGroup();
}
