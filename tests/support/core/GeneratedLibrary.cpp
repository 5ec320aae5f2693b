/*
 * Builds a folder tree of empty comic files inside the TempDir the object owns, and counts files
 * below a folder. The constructor first lists every folder, each top folder followed by its own
 * subfolders. It then makes each folder, draws a series name for it and writes its files, named in
 * the shape `names` selects. All draws come from one generator with a fixed seed, so the names
 * depend on the order and number of draws. Walk reads a tree back with bare opendir, readdir and
 * stat.
 */
#include "tests/support/core/GeneratedLibrary.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include <dirent.h>
#include <sys/stat.h>

namespace QuorvantaTest {

namespace {

std::string RandomSeries(std::mt19937& random) {
  static const char* const first[] = {"Batman", "Saga",      "Invincible", "X-Men", "Sandman",
                                      "Fables", "Watchmen",  "Hellboy",    "Spawn", "Monstress",
                                      "Paper",  "Daredevil", "Y The Last", "Locke", "Preacher"};
  static const char* const second[] = {"",         " Girls",   " Legacy", " and Key", " Annual",
                                       " Special", " Returns", " 2099",   " Origins", " Tales"};
  // Two draws, one into each table. An empty second part leaves the series name bare.
  return std::string(first[random() % std::size(first)]) + second[random() % std::size(second)];
}

// Issue `issue` of `series`, as a zip, rar or image file in turn.
std::string IssueName(const std::string& series, int issue) {
  static const char* const extensions[] = {".cbz", ".cbr", ".jpg"};
  char number[16];
  // Issue 7 gives " 007" and extension index 7 % 3 = 1, so ".cbr". Issues above 999 grow past
  // three digits.
  std::snprintf(number, sizeof number, " %03d", issue);
  return series + number + extensions[issue % std::size(extensions)];
}

// A comic file name in one of the usual shapes.
std::string ComicName(std::mt19937& random, int number) {
  const std::string series = RandomSeries(random);
  char buffer[160];
  // Number 300 gives issue 300 % 250 + 1 = 51; the year falls in 1990 to 2024.
  const int issue = number % 250 + 1;
  const int year = 1990 + static_cast<int>(random() % 35);
  // Each name takes the series draws, a year draw and this shape draw, even when the shape shows
  // no year.
  switch (random() % 6) {
  case 0:
    std::snprintf(buffer, sizeof buffer, "%s %03d (%d).cbz", series.c_str(), issue, year);
    break;
  case 1:
    std::snprintf(buffer, sizeof buffer, "%s V%d %03d.cbr", series.c_str(), 1 + issue % 4, issue);
    break;
  case 2:
    std::snprintf(buffer, sizeof buffer, "%s - vol %d - %03d.cbz", series.c_str(), 1 + issue % 3,
                  issue);
    break;
  case 3:
    std::snprintf(buffer, sizeof buffer, "%s #%d.5.cbz", series.c_str(), issue);
    break;
  case 4:
    std::snprintf(buffer, sizeof buffer, "%s %03d (%d) (digital) (Scanner-Empire).cbz",
                  series.c_str(), issue, year);
    break;
  default:
    std::snprintf(buffer, sizeof buffer, "%s Vol %d %03d Pt %d.cbz", series.c_str(), 1 + issue % 2,
                  issue, 1 + issue % 3);
    break;
  }
  return buffer;
}

// "Series 012 V3 045 (2015).cbz" for the 45th file of the 12th folder.
std::string VolumeIssueYearName(int folder, int file) {
  char buffer[64];
  // Folder 3, file 0 gives "Series 003 V4 001 (1993).cbz".
  std::snprintf(buffer, sizeof buffer, "Series %03d V%d %03d (%d).cbz", folder % 1000,
                1 + folder % 5, file + 1, 1990 + (folder + file) % 35);
  return buffer;
}

// The name of file `file` (counted from 0) of folder `folder`; `number` counts all files.
std::string FileName(GeneratedLibrary::Names names, std::mt19937& random, int number,
                     const std::string& series, int folder, int file) {
  // Only Mixed draws from `random` per file. VolumeIssueYear leaves the switch and is named after
  // it.
  switch (names) {
  case GeneratedLibrary::Names::Mixed:
    return std::to_string(number) + " " + ComicName(random, number);
  case GeneratedLibrary::Names::SeriesPerFolder:
    return IssueName(series, file + 1);
  case GeneratedLibrary::Names::VolumeIssueYear:
    break;
  }
  return VolumeIssueYearName(folder, file);
}

} // namespace

GeneratedLibrary::GeneratedLibrary(int topFolders, int subfoldersEach, int filesPerFolder,
                                   Names names) {
  // With the same arguments, every run gets the same names.
  std::mt19937 random(42);
  std::vector<std::string> folders;
  // With 2 top folders of 3 subfolders each, index 0 is "Publisher 0", 1 to 3 are its series and 4
  // is "Publisher 1". VolumeIssueYear numbers its series by this index.
  for (int top = 0; top < topFolders; ++top) {
    const std::string topFolder = dir.File("Publisher " + std::to_string(top));
    folders.push_back(topFolder);
    for (int sub = 0; sub < subfoldersEach; ++sub)
      folders.push_back(topFolder + "/Series " + std::to_string(sub));
  }
  int number = 0;
  for (size_t index = 0; index < folders.size(); ++index) {
    std::filesystem::create_directories(folders[index]);
    // Drawn for every folder, whatever `names` is.
    const std::string series = RandomSeries(random);
    for (int file = 0; file < filesPerFolder; ++file, ++number) {
      // Distinct names within a folder: the running number or the issue is part of every name.
      const std::string path =
          folders[index] + "/" +
          FileName(names, random, number, series, static_cast<int>(index), file);
      WriteFile(path, "");
      files.push_back(path);
    }
  }
}

// An unopenable folder counts 0, and an entry stat fails on is skipped. stat follows links, so a
// link to a folder is walked into.
int GeneratedLibrary::Walk(const std::string& folder) {
  int found = 0;
  DIR* directory = opendir(folder.c_str());
  if (!directory)
    return 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
      continue;
    if (S_ISDIR(info.st_mode))
      found += Walk(path);
    else
      ++found;
  }
  closedir(directory);
  return found;
}

} // namespace QuorvantaTest
