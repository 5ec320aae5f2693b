#include "app/common/UserSettings.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "app/common/SafeFiles.h"

namespace {

// The organisation name, after the files the toolkit reads for the store and for its own file and
// colour dialogs ("QtProject.conf") were checked.
QString CheckedOrganization() {
  const QString organization = QCoreApplication::organizationName();
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/');
  for (const QString& name :
       {organization + QLatin1Char('/') + QCoreApplication::applicationName() +
            QStringLiteral(".conf"),
        organization + QStringLiteral(".conf"), QStringLiteral("QtProject.conf")})
    CheckedSettingsFile(folder + name);
  return organization;
}

} // namespace

UserSettings::UserSettings()
    : QSettings(CheckedOrganization(), QCoreApplication::applicationName()) {}
