#pragma once

#include <QSettings>

// The per-user settings store of the windows ($XDG_CONFIG_HOME/Tolvenex/Quorvanta.conf). The
// files the toolkit opens for it and for its own file and colour dialogs ("QtProject.conf") are
// checked with CheckedSettingsFile when a store is made, and again before each of its writes to
// disk (the toolkit's deferred one and the one at destruction): a FIFO or folder put in place of
// one of them meanwhile cannot make the window wait. When such a name cannot be cleared, the
// toolkit's per-user stores live for the rest of the session in a private folder, seeded with
// copies of the user's files and removed at exit; the user's files are then left alone.
// Use it wherever a QSettings on the per-user store would be made; each check costs nine stat
// calls. GUI thread only.
class UserSettings : public QSettings {
public:
  UserSettings();
  ~UserSettings() override;

protected:
  bool event(QEvent* event) override;
};
