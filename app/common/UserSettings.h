#pragma once

#include <QSettings>

// The per-user settings store of the windows ($XDG_CONFIG_HOME/Tolvenex/Quorvanta.conf), made only
// after the files the toolkit reads and writes for it were checked with CheckedSettingsFile: that
// file, the organisation's "Tolvenex.conf" beside its folder, and "QtProject.conf", which the
// toolkit's file and colour dialogs read. Use it wherever a QSettings on the per-user store would
// be made; it costs six stat calls more. GUI thread only.
class UserSettings : public QSettings {
public:
  UserSettings();
};
