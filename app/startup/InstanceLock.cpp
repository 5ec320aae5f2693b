/*
 * Takes an exclusive, non-blocking flock on a regular file at the path and keeps its descriptor
 * open for as long as the lock is held. TryLock repeats TryOnce up to three times while TryOnce
 * asks for a retry, which it does after removing something at the path that was not a usable
 * regular file, or after finding the path replaced by another file during locking.
 */
#include "app/startup/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <QFile>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

InstanceLock::InstanceLock(QString path) : path(std::move(path)) {}

InstanceLock::~InstanceLock() {
  if (descriptor >= 0)
    close(descriptor); // releases the lock
}

InstanceLock::Result InstanceLock::TryLock() {
  if (IsHeld())
    return Result::Taken;
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool retry = false;
    const Result result = TryOnce(&retry);
    if (!retry)
      return result;
  }
  return Result::Failed;
}

InstanceLock::Result InstanceLock::TryOnce(bool* retry) {
  const QByteArray name = QFile::encodeName(path);
  const int file =
      open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat status {};
  // O_NOFOLLOW makes open fail on a symbolic link, and the fstat check refuses anything but a
  // regular file.
  if (file < 0 || fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = QStringLiteral("cannot use the lock file %1: %2")
                .arg(path, QString::fromLocal8Bit(strerror(file < 0 ? errno : EINVAL)));
    if (file >= 0)
      close(file);
    *retry = unlink(name.constData()) == 0; // a planted link or special file
    return Result::Failed;
  }
  if (flock(file, LOCK_EX | LOCK_NB) != 0) {
    const int reason = errno;
    close(file);
    if (reason == EWOULDBLOCK)
      return Result::HeldElsewhere;
    error =
        QStringLiteral("cannot lock %1: %2").arg(path, QString::fromLocal8Bit(strerror(reason)));
    return Result::Failed;
  }
  struct stat named {};
  // Comparing the device and inode of the path with those of the locked descriptor confirms the
  // lock is on the file now named there, not on one unlinked meanwhile.
  if (stat(name.constData(), &named) != 0 || !SameFile(named, status)) {
    close(file); // replaced while it was being locked
    *retry = true;
    return Result::Failed;
  }
  const std::string holder = std::to_string(getpid()) + "\n";
  // A note for people; the lock holds without it.
  [[maybe_unused]] const bool noted =
      ftruncate(file, 0) == 0 &&
      write(file, holder.data(), holder.size()) == ssize_t(holder.size());
  descriptor = file;
  return Result::Taken;
}
