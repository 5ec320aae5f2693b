#include "app/common/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "core/AtomicFileWriter.h"
#include "core/FileUtilities.h"

namespace {

QString BackupPath(const QString& path) {
  return path + QStringLiteral(".bak");
}

bool Rename(const QByteArray& from, const QString& to) {
  return std::rename(from.constData(), QFile::encodeName(to).constData()) == 0;
}

// A rename to the first of "<path>.bak", "<path>.bak.1" ... that names nothing, so that no
// earlier backup is replaced and no folder there blocks the move.
bool MoveToFreeBackup(const QByteArray& from, const QString& path) {
  struct stat taken {};
  QString to = BackupPath(path);
  for (int number = 1; lstat(QFile::encodeName(to).constData(), &taken) == 0; ++number)
    to = BackupPath(path) + QLatin1Char('.') + QString::number(number);
  return Rename(from, to);
}

// Renames `path`, which holds something of `mode`, to its first free backup name or, when that
// fails and it is no folder, removes it. False when it stays.
bool SetAside(const QString& path, mode_t mode) {
  const QByteArray name = QFile::encodeName(path);
  return MoveToFreeBackup(name, path) || (!S_ISDIR(mode) && unlink(name.constData()) == 0);
}

// How often a name is looked at when what was there is gone by the time it is to be moved: a name
// that keeps coming back counts as blocked.
constexpr int Looks = 3;

// Leaves `path` alone when `look` (stat, or lstat for a name not to be followed) finds nothing or
// a regular file there; sets anything else aside. What is gone when it is to be moved is no
// blocker: the name is looked at again. False when something stays. One look and, for anything
// to move, a rename and the look for a free backup name, each time.
bool ClearName(const QString& path, int (*look)(const char*, struct stat*)) {
  const QByteArray name = QFile::encodeName(path);
  for (int looked = 0; looked < Looks; ++looked) {
    struct stat status {};
    if (look(name.constData(), &status) != 0 || S_ISREG(status.st_mode))
      return true; // a regular file is opened, or refused, at once
    if (SetAside(path, status.st_mode))
      return true;
    if (errno != ENOENT)
      return false;
  }
  return false;
}

} // namespace

bool SetAsideIfNotRegular(const QString& path) {
  return ClearName(path, stat); // what cannot be reached fails at once when opened
}

bool CheckedSettingsFile(const QString& path) {
  const QString lock = path + QStringLiteral(".lock");
  bool clear = SetAsideIfNotRegular(path);
  // Not followed: the toolkit makes its lock with an exclusive create, which fails on any link,
  // and then waits for good on a lock it can neither read nor date.
  for (const QString& name : {lock, lock + QStringLiteral(".rmlock")})
    clear = ClearName(name, lstat) && clear;
  return clear;
}

bool CopyRegularFile(const QString& from, const QString& to, std::int64_t limit) {
  const int source = Quorvanta::OpenRegularFile(QFile::encodeName(from).constData(), O_RDONLY);
  if (source < 0)
    return false;
  struct stat status {};
  if (fstat(source, &status) != 0 || status.st_size > limit) {
    close(source);
    return false;
  }
  Quorvanta::AtomicFileWriter writer(QFile::encodeName(to).toStdString());
  char chunk[65536];
  ssize_t got = 0;
  while (writer.IsOpen() && (got = ::read(source, chunk, sizeof chunk)) > 0)
    writer.Write(std::string_view(chunk, static_cast<std::size_t>(got)));
  close(source);
  return got == 0 && writer.IsOpen() && writer.Commit();
}

bool KeepRejectedFile(const QString& path, std::int64_t copyLimit) {
  return CopyRegularFile(path, BackupPath(path), copyLimit) ||
         Rename(QFile::encodeName(path), BackupPath(path));
}
