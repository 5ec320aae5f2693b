#include "app/common/UserSettings.h"

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/common/PrivateRuntimeFolder.h"
#include "app/common/SafeFiles.h"
#include "core/IniFile.h"

namespace {

bool inSession = false;
// The folder of the session's stores, inside the runtime folder; removed at exit.
std::unique_ptr<QTemporaryDir> sessionFolder;

// Where the session's stores go when no folder can be made for them: under a device file nothing
// can be made, so they read nothing and their writes fail at once.
const QString Nowhere = QStringLiteral("/dev/null");

QString UserFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/');
}

// The files the toolkit reads and writes for the store and for its own dialogs, relative to the
// per-user settings folder.
QStringList StoreFiles() {
  const QString organization = QCoreApplication::organizationName();
  return {organization + QLatin1Char('/') + QCoreApplication::applicationName() +
              QStringLiteral(".conf"),
          organization + QStringLiteral(".conf"), QStringLiteral("QtProject.conf")};
}

// A new private folder inside the runtime folder, with a copy of each of the user's files
// (regular ones of a settings file's size) in it; empty, with the reason in `problem`, when none
// could be made.
QString SeededSessionFolder(QString* problem) {
  const QString runtime = PrivateRuntimeFolder(problem);
  if (runtime.isEmpty())
    return {};
  sessionFolder =
      std::make_unique<QTemporaryDir>(runtime + QStringLiteral("/quorvanta-settings-XXXXXX"));
  if (!sessionFolder->isValid()) {
    *problem = sessionFolder->errorString();
    return {};
  }
  const QString folder = sessionFolder->path() + QLatin1Char('/');
  for (const QString& name : StoreFiles()) {
    QDir().mkpath(QFileInfo(folder + name).path());
    CopyRegularFile(UserFolder() + name, folder + name, Quorvanta::IniFile::MaxFileSize);
  }
  return folder;
}

// From here on the toolkit's per-user stores are made in the session's folder.
void MoveIntoSession() {
  inSession = true;
  QString problem;
  QString folder = SeededSessionFolder(&problem);
  if (folder.isEmpty()) {
    std::fprintf(stderr, "Settings: %s; this session keeps no settings.\n",
                 problem.toLocal8Bit().constData());
    folder = Nowhere;
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

// Clears what can be cleared of the user's files, or moves into the session. The organisation
// name.
QString CheckedOrganization() {
  for (const QString& name : StoreFiles())
    UserSettings::InSession(UserFolder() + name);
  return QCoreApplication::organizationName();
}

} // namespace

UserSettings::UserSettings()
    : QSettings(CheckedOrganization(), QCoreApplication::applicationName()) {}

void UserSettings::CheckStores() {
  CheckedOrganization();
}

bool UserSettings::InSession(const QString& path) {
  if (!inSession && !CheckedSettingsFile(path))
    MoveIntoSession();
  return inSession;
}
