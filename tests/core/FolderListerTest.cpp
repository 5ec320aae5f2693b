// Listings made ahead on the workers are exactly ListDirectory's, however the walk takes them:
// asked for ahead or not, dropped and then listed after all, failing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/FileException.h"
#include "core/FileUtilities.h"
#include "core/FolderLister.h"
#include "tests/support/core/TestSupport.h"

namespace {

std::vector<std::string> Names(const std::vector<Quorvanta::DirectoryEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries)
    names.push_back(entry.name + (entry.isFile ? "" : "/") + " " + entry.path);
  return names;
}

TEST(FolderListerTest, ListingsAreThoseOfListDirectoryHoweverTaken) {
  QuorvantaTest::TempDir dir;
  std::vector<std::string> folders;
  for (int folder = 0; folder < 6; ++folder) {
    folders.push_back(dir.File(std::to_string(folder)));
    std::filesystem::create_directories(folders.back() + "/sub");
    for (int file = 0; file < 20; ++file)
      QuorvantaTest::WriteFile(folders.back() + "/" + std::to_string(file) + ".cbz", "");
  }
  Quorvanta::FolderLister lister;
  lister.Prefetch({folders[0], folders[1], folders[2], folders[3]});
  lister.Prefetch({folders[0]}); // asked for again: listed once
  lister.Drop(folders[1]);
  for (const std::string& folder : folders) {
    std::vector<Quorvanta::DirectoryEntry> expected, listed;
    Quorvanta::ListDirectory(folder.c_str(), expected);
    lister.List(folder, listed);
    EXPECT_EQ(Names(listed), Names(expected)) << folder;
  }
}

TEST(FolderListerTest, FailuresAreThoseOfListDirectory) {
  QuorvantaTest::TempDir dir;
  const std::string gone = dir.File("gone");
  Quorvanta::FolderLister lister;
  lister.Prefetch({gone});
  for (int take = 0; take < 2; ++take) { // the failure made ahead, then one listed at once
    std::vector<Quorvanta::DirectoryEntry> listed;
    try {
      lister.List(gone, listed);
      ADD_FAILURE() << "no failure at take " << take;
    } catch (const Quorvanta::FileException& failure) {
      EXPECT_STREQ(failure.what(), "The directory was not found.");
    }
    EXPECT_TRUE(listed.empty());
  }
}

} // namespace
