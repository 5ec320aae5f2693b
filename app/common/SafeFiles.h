#pragma once

// Checks on the files the program, or the toolkit for it, opens by name: settings stores, the
// bookmark file and the copies kept of files that did not load. Nothing here opens a file in a way
// that can wait: a FIFO, a device or a socket file put in place of one cannot hang the caller.

#include <QString>

// Leaves `path` alone when it is a regular file or cannot be reached (a link is followed; stat,
// never open). Anything else is renamed to "<path>.bak", replacing what was there, or, when that
// fails and it is no folder, removed, so that nothing opens it by this name. False when it stays.
bool SetAsideIfNotRegular(const QString& path);

// SetAsideIfNotRegular for a toolkit settings store and the lock file the toolkit writes beside it
// ("<path>.lock"); returns `path`, so a store can be made on it in the same expression.
QString CheckedSettingsFile(const QString& path);

// Keeps a file that did not load as "<path>.bak" before anything is written over it: a copy when
// it is a regular file (opened without waiting, written atomically, streamed in chunks), a rename
// when it is anything else. False when neither worked.
bool KeepRejectedFile(const QString& path);
