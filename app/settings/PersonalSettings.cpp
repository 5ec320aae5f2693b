/*
 * Moves the Configuration into and out of the personal settings file through IniFile, with
 * KeepRejectedFile setting an unreadable file aside before anything is written over it.
 */
#include "app/settings/PersonalSettings.h"

#include <exception>

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

#include "app/common/GuiUtilities.h"
#include "app/common/SafeFiles.h"
#include "app/settings/Configuration.h"
#include "core/IniFile.h"

namespace {

QString SettingsPath() {
  return GetDataDirectory() + QStringLiteral("Quorvanta.ini");
}

QString Translate(const char* text) {
  return QCoreApplication::translate("PersonalSettings", text);
}

} // namespace

void LoadPersonalSettings() {
  Configuration& configuration = Configuration::Instance();
  const QString path = SettingsPath();
  bool loaded = true;
  try {
    // Without a file the constructor's defaults stand, and the save below creates the file.
    if (QFile::exists(path)) {
      Quorvanta::IniFile file(path.toUtf8().constData());
      configuration.LoadFrom(file);
    }
  } catch (const std::exception&) {
    loaded = false;
  }
  if (!loaded) {
    QMessageBox::critical(nullptr, Translate("Load"),
                          Translate("Failed to load personal settings. Using defaults."),
                          QMessageBox::Ok);
    // true also drops any libraries LoadFrom added before it threw, so no half-read state remains.
    configuration.RestoreDefaults(true);
    if (QFile::exists(path) && !KeepRejectedFile(path, Quorvanta::IniFile::MaxFileSize))
      return; // The user's file could not be kept: never write over it.
  }
  SavePersonalSettings();
}

void SavePersonalSettings() {
  try {
    const QString path = SettingsPath();
    const QByteArray utf8Path = path.toUtf8();
    Quorvanta::IniFile file;
    // Loading the existing file first keeps its other lines; without one the save starts from an
    // empty IniFile.
    if (QFile::exists(path)) {
      try {
        file = Quorvanta::IniFile(utf8Path.constData());
      } catch (const std::exception&) {
        // The save writes over a file that does not load: keep it first, or do not save.
        if (!KeepRejectedFile(path, Quorvanta::IniFile::MaxFileSize))
          throw;
        // Reached only once the file is kept aside; the rethrow above instead ends in the Save box
        // with nothing written.
        file = Quorvanta::IniFile();
      }
    }
    Configuration::Instance().SaveTo(file);
    file.Save(utf8Path.constData());
  } catch (const std::exception&) {
    QMessageBox::critical(nullptr, Translate("Save"),
                          Translate("Failed to save personal settings. Continuing without saving."),
                          QMessageBox::Ok);
  }
}
