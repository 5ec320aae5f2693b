#include "app/common/Platform.h"

#include <QtGlobal>

int OsVersionCode() {
  return 0;
}

QString ProgramFilesDirectory() {
  const QString fromEnvironment = qEnvironmentVariable("PROGRAMFILES");
  return fromEnvironment.isEmpty() ? QStringLiteral("/opt") : fromEnvironment;
}
