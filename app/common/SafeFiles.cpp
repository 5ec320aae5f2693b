#include "app/common/SafeFiles.h"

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

// A rename over any old backup.
bool MoveToBackup(const QByteArray& from, const QString& path) {
  return std::rename(from.constData(), QFile::encodeName(BackupPath(path)).constData()) == 0;
}

// Streams a regular file into `to` through an atomic writer; false when `from` is not a regular
// file or any step failed (then `to` is as it was).
bool CopyRegularFile(const QByteArray& from, const QString& to) {
  const int source = Quorvanta::OpenRegularFile(from.constData(), O_RDONLY);
  if (source < 0)
    return false;
  Quorvanta::AtomicFileWriter writer(QFile::encodeName(to).toStdString());
  char chunk[65536];
  ssize_t got = 0;
  while (writer.IsOpen() && (got = ::read(source, chunk, sizeof chunk)) > 0)
    writer.Write(std::string_view(chunk, static_cast<std::size_t>(got)));
  close(source);
  return got == 0 && writer.IsOpen() && writer.Commit();
}

} // namespace

bool SetAsideIfNotRegular(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  if (stat(name.constData(), &status) != 0 || S_ISREG(status.st_mode))
    return true; // what cannot be reached fails at once when opened
  return MoveToBackup(name, path) || (!S_ISDIR(status.st_mode) && unlink(name.constData()) == 0);
}

QString CheckedSettingsFile(const QString& path) {
  SetAsideIfNotRegular(path);
  SetAsideIfNotRegular(path + QStringLiteral(".lock"));
  return path;
}

bool KeepRejectedFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  return CopyRegularFile(name, BackupPath(path)) || MoveToBackup(name, path);
}
