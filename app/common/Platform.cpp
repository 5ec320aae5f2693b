#include "app/common/Platform.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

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

void RestartWithHugePageHeap(char** argv) {
  constexpr char name[] = "GLIBC_TUNABLES";
  constexpr char hugePages[] = "glibc.malloc.hugetlb=1";
  const char* tunables = std::getenv(name);
  if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb"))
    return; // restarted already, or the user chose
  const std::string value =
      tunables && *tunables ? std::string(tunables) + ":" + hugePages : std::string(hugePages);
  if (setenv(name, value.c_str(), 1) != 0)
    return;
  execv("/proc/self/exe", argv);
  unsetenv(name); // not restarted: on with the ordinary heap
  if (tunables)
    setenv(name, tunables, 1);
}
