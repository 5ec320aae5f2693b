#pragma once

#include <QSettings>
#include <QString>

// The per-user settings store of the windows ($XDG_CONFIG_HOME/Tolvenex/Quorvanta.conf). The
// files the toolkit opens for it and for its own file and colour dialogs ("QtProject.conf") are
// checked with CheckedSettingsFile when a store is made: a FIFO, a folder or a link put in place
// of one of them cannot make the window wait. When such a name cannot be cleared, the per-user
// stores live for the rest of the session in a private folder inside the program's runtime
// folder (PrivateRuntimeFolder), seeded with copies of the user's files and removed at exit; the
// user's files are then left alone. A store writes its changes, when it is dropped, to the files
// it was made on: make one for each change and drop it before the event loop runs again (no
// modal dialog in between), so that none made before the session took over writes after it.
// Each store costs nine stat calls. GUI thread only.
class UserSettings : public QSettings {
public:
  UserSettings();

  // For a store of another file (the page rotations): checks the names of the toolkit store at
  // `path` with CheckedSettingsFile unless the session has taken over, and lets it take over
  // when one stays blocked. True when the per-user stores live in the session; nothing may then
  // be written to `path`.
  static bool InSession(const QString& path);

  // Checks the names of every store a UserSettings checks, the toolkit's own included, as making
  // one does. For what the toolkit opens for the program with no store of the program made
  // first: its dialogs' own store (RunToolkitDialog).
  static void CheckStores();
};
