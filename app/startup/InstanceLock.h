#pragma once

// The lock that makes one process the primary instance: a kernel lock (flock) on a lock file,
// which the kernel releases when its process ends in any way, a crash or a kill included, so a
// lock can never be stale. Whatever the file holds is never read; the holder writes its process
// id into it for people. A link, a special file or a file that cannot be opened at the lock's
// path is removed once and replaced. Not copyable.

#include <QString>

class InstanceLock {
public:
  enum class Result { Taken, HeldElsewhere, Failed };

  explicit InstanceLock(QString path);
  // Releases the lock; the file stays, so that a waiting start never locks a removed file.
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock without waiting. Failed (with ErrorString) when the lock file cannot be made.
  Result TryLock();
  bool IsHeld() const { return descriptor >= 0; }
  QString ErrorString() const { return error; }

private:
  Result TryOnce(bool* retry);

  QString path;
  int descriptor = -1;
  QString error;
};
