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

// Starts this program again, with the same arguments, asking the C library to lay its heap out in
// huge pages; returns only when that was done before (or chosen by the user) or the restart
// failed. A tree of 200,000 comics touches some 100,000 small pages as it is built, and their
// faults took half of the building time. Call first in main, before anything else runs.
void RestartWithHugePageHeap(char** argv);
