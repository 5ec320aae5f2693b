#include "app/settings/PageRotation.h"

#include <filesystem>

#include <QSettings>

#include "app/common/ProcessObjects.h"
#include "app/common/SafeFiles.h"

QString PageRotationKey(const std::string& comicPath) {
  return QString::fromStdString(std::filesystem::path(comicPath).filename().string());
}

int GetPageRotation(const QString& comicKey, int page) {
  PageRotationSettings.beginGroup(comicKey.toLower());
  const int stored = PageRotationSettings.value(QString::number(page), 0).toInt();
  PageRotationSettings.endGroup();
  return (stored % 4 + 4) % 4;
}

void SetPageRotation(const QString& comicKey, int page, int rotation) {
  CheckedSettingsFile(PageRotationSettings.fileName()); // the store reads it again when it writes
  PageRotationSettings.beginGroup(comicKey.toLower());
  if (rotation != 0)
    PageRotationSettings.setValue(QString::number(page), rotation);
  else
    PageRotationSettings.remove(QString::number(page));
  PageRotationSettings.endGroup();
}
