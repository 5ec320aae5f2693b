#pragma once

// What the reader needs to know about the operating system it runs on.

#include <QString>

// The operating system's version code as the version check sends it and the store notice tests
// it. The codes are those of Windows releases; every other system, this one included, reports 0.
int OsVersionCode();

// The folder where programs are installed: $PROGRAMFILES when it is set and not empty, otherwise
// "/opt".
QString ProgramFilesDirectory();

// Makes the C library merge freed small blocks at once instead of keeping them in its fast bins.
// Rebuilding the library trees frees some hundred thousand items; kept in fast bins, they are all
// merged at the next large allocation, which made a third of a rebuild. Call first in main.
void TuneMemoryAllocator();
