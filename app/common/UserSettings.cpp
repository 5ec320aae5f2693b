#include "app/common/UserSettings.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "app/common/SafeFiles.h"

namespace {

// The organisation name, after the store's files were checked.
QString CheckedOrganization() {
  const QString organization = QCoreApplication::organizationName();
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/');
  CheckedSettingsFile(folder + organization + QLatin1Char('/') +
                      QCoreApplication::applicationName() + QStringLiteral(".conf"));
  CheckedSettingsFile(folder + organization + QStringLiteral(".conf"));
  return organization;
}

} // namespace

UserSettings::UserSettings()
    : QSettings(CheckedOrganization(), QCoreApplication::applicationName()) {}
