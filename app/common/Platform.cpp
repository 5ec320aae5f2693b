/*
 * Platform answers for this build: version code zero, an environment-driven install folder, and
 * allocator tuning.
 */
#include "app/common/Platform.h"

#include <malloc.h>

#include <QtGlobal>

int OsVersionCode() {
  return 0;
}

QString ProgramFilesDirectory() {
  const QString fromEnvironment = qEnvironmentVariable("PROGRAMFILES");
  return fromEnvironment.isEmpty() ? QStringLiteral("/opt") : fromEnvironment;
}

void TuneMemoryAllocator() {
  mallopt(M_MXFAST, 0);
}
