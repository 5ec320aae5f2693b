#pragma once

// The folder of the program's runtime files (the single-instance lock and socket, the session's
// settings stores): one that only this user can write, so that no other user can plant a file
// under a name the program will use.

#include <QString>

// $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may write. Otherwise
// "<temporary folder>/quorvanta-<user id>", made with mode 0700 when missing; an existing one is
// used only when it is a real folder (not a link) of this user, whose mode is then set to 0700.
// An empty text, with the reason in `problem`, when neither can be used, the temporary folder
// missing included.
QString PrivateRuntimeFolder(QString* problem);
