#pragma once

// Checks on the files the program, or the toolkit for it, opens by name: settings stores, the
// bookmark file and the copies kept of files that did not load. Nothing here opens a file in a way
// that can wait: a FIFO, a device or a socket file put in place of one cannot hang the caller.

#include <cstdint>

#include <QString>

// Leaves `path` alone when it is a regular file or cannot be reached (a link is followed; stat,
// never open). Anything else is renamed to the first free name of "<path>.bak", "<path>.bak.1",
// "<path>.bak.2" and on, or, when that fails and it is no folder, removed, so that nothing opens
// it by this name. What is gone by the time it is to be moved is no blocker: the name is looked at
// again, and only one that keeps coming back (three looks) stays. False when it stays.
bool SetAsideIfNotRegular(const QString& path);

// SetAsideIfNotRegular for a toolkit settings store; the lock names the toolkit uses for it
// ("<path>.lock", and "<path>.lock.rmlock" while it clears a stale lock) are looked at without
// following links, and anything there that is not a regular file, a link of any kind included,
// is set aside the same way, looked at again when gone. False when one of them still holds
// something that is not a regular file: a write through the store would then wait for good. Three
// stat calls when all is clear.
bool CheckedSettingsFile(const QString& path);

// Streams the regular file `from` of at most `limit` bytes into `to` through an atomic writer
// (opened without waiting, in chunks); false when `from` is not such a file or any step failed,
// and `to` is then as it was.
bool CopyRegularFile(const QString& from, const QString& to, std::int64_t limit);

// Keeps a file that did not load as "<path>.bak" before anything is written over it: a copy when
// it is a regular file of at most `copyLimit` bytes, a rename when it is larger or anything else.
// False when neither worked.
bool KeepRejectedFile(const QString& path, std::int64_t copyLimit);
