#pragma once

// A generated library folder for the scan benchmarks: top folders, each with subfolders, every
// folder holding the same number of empty comic files. The names come from a fixed seed, so every
// run scans the same tree. Removed with the object.
//
// Mixed names take the usual shapes ("Saga 012 (2014).cbz", "X-Men V2 007.cbr", ...) behind a
// running number, so every file is a series of its own. Series per folder gives each folder one
// series and numbers its issues 1, 2, 3 ... ("Fables Tales 042.cbz", zip, rar and image files in
// turn), so the series groups are as large as in a collection. Volume, issue and year names give
// every file a name of one shape ("Series 012 V3 045 (2015).cbz": series numbered by folder,
// volume, issue by file, a year).

#include <string>
#include <vector>

#include "tests/support/core/TestSupport.h"

namespace QuorvantaTest {

class GeneratedLibrary {
public:
  enum class Names { Mixed, SeriesPerFolder, VolumeIssueYear };

  // topFolders * (1 + subfoldersEach) folders of filesPerFolder files each.
  GeneratedLibrary(int topFolders, int subfoldersEach, int filesPerFolder,
                   Names names = Names::Mixed);

  const std::string& Path() const { return dir.Path(); }
  // Every file made, in the order made.
  const std::vector<std::string>& Files() const { return files; }

  // The floor of any scan: opendir/readdir and one stat per entry into every folder below
  // `folder`; returns the number of files found.
  static int Walk(const std::string& folder);

private:
  TempDir dir;
  std::vector<std::string> files;
};

} // namespace QuorvantaTest
