// The program's runtime folder is made only inside a temporary folder that exists.

#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/common/PrivateRuntimeFolder.h"

namespace {

TEST(PrivateRuntimeFolder, IsNoneWhenTheTemporaryFolderIsMissing) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), temporary = qgetenv("TMPDIR");
  const QString atTheRoot = QStringLiteral("/quorvanta-") + QString::number(geteuid());
  // Records whether the root-level /quorvanta-<euid> folder existed beforehand, so that afterwards
  // only a folder made by this call is removed.
  const bool taken = QFileInfo::exists(atTheRoot);
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", temporary + "/missing");
  QString problem;
  const QString folder = PrivateRuntimeFolder(&problem);
  // The environment is restored right after the call, before the checks, so later tests see the
  // original variables.
  qputenv("XDG_RUNTIME_DIR", runtime);
  qputenv("TMPDIR", temporary);
  if (!taken && QFileInfo::exists(atTheRoot))
    QDir(atTheRoot).removeRecursively();
  EXPECT_EQ(folder.toStdString(), "");
  EXPECT_EQ(problem.toStdString(),
            "the temporary folder " + temporary.toStdString() + "/missing does not exist");
}

} // namespace
