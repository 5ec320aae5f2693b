#include "app/common/PrivateRuntimeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>

namespace {

bool IsPrivateFolder(const struct stat& status) {
  return S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes or checks the fallback folder through one descriptor, so that it cannot be swapped for a
// link between the check and the change of its mode.
bool MakePrivateFolder(const QString& path, QString* problem) {
  const QByteArray name = QFile::encodeName(path);
  if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    *problem =
        QStringLiteral("cannot make %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return false;
  }
  const int descriptor = open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  const bool ours = descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode) &&
                    status.st_uid == geteuid() &&
                    ((status.st_mode & 0077) == 0 || fchmod(descriptor, 0700) == 0);
  if (descriptor >= 0)
    close(descriptor);
  if (!ours)
    *problem = QStringLiteral("%1 is not a folder of this user").arg(path);
  return ours;
}

} // namespace

QString PrivateRuntimeFolder(QString* problem) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  struct stat status {};
  if (!runtime.isEmpty() && stat(QFile::encodeName(runtime).constData(), &status) == 0 &&
      IsPrivateFolder(status))
    return runtime;
  const QString temporary = QDir::tempPath(); // empty when the folder it names does not exist
  if (temporary.isEmpty()) {
    *problem = QStringLiteral("the temporary folder %1 does not exist")
                   .arg(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")));
    return {};
  }
  const QString fallback = temporary + QStringLiteral("/quorvanta-") + QString::number(geteuid());
  return MakePrivateFolder(fallback, problem) ? fallback : QString();
}
