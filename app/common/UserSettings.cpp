#include "app/common/UserSettings.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/common/SafeFiles.h"
#include "core/IniFile.h"

namespace {

// The folder of the session's stores; null while the user's own are used.
std::unique_ptr<QTemporaryDir> sessionFolder;

// The files the toolkit reads and writes for the store and for its own dialogs, relative to the
// per-user settings folder.
QStringList StoreFiles() {
  const QString organization = QCoreApplication::organizationName();
  return {organization + QLatin1Char('/') + QCoreApplication::applicationName() +
              QStringLiteral(".conf"),
          organization + QStringLiteral(".conf"), QStringLiteral("QtProject.conf")};
}

// From here on the toolkit's per-user stores are made in a private folder that starts with
// copies of the user's files (regular ones of a settings file's size).
void MoveIntoSession(const QString& userFolder) {
  sessionFolder = std::make_unique<QTemporaryDir>();
  const QString folder = sessionFolder->path() + QLatin1Char('/');
  for (const QString& name : StoreFiles()) {
    QDir().mkpath(QFileInfo(folder + name).path());
    CopyRegularFile(userFolder + name, folder + name, Quorvanta::IniFile::MaxFileSize);
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

// Clears what can be cleared of the user's files; moves into the session when a name stays
// blocked. The organisation name.
QString CheckedOrganization() {
  if (!sessionFolder) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/');
    bool clear = true;
    for (const QString& name : StoreFiles())
      clear = CheckedSettingsFile(folder + name) && clear;
    if (!clear)
      MoveIntoSession(folder);
  }
  return QCoreApplication::organizationName();
}

} // namespace

UserSettings::UserSettings()
    : QSettings(CheckedOrganization(), QCoreApplication::applicationName()) {}

UserSettings::~UserSettings() {
  CheckedOrganization();
}

bool UserSettings::event(QEvent* event) {
  if (event->type() == QEvent::UpdateRequest)
    CheckedOrganization();
  return QSettings::event(event);
}
