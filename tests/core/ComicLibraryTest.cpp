/*
 * Checks ComicLibrary's scan of a folder tree: Refresh walks the root, makes a ComicLibraryItem
 * for each file with a comic extension and fills a folder tree, lists ordered by name and by date,
 * and series groups. Touch lays out empty files, SetModified sets their times, and Names and
 * Subfolder read the results back. PlainScan is a one-thread reference walk over ListDirectory
 * whose tree and name order the library must match. Other tests cover symbolic link loops and
 * fan-outs, names that are not UTF-8, unreadable folders, reuse of the WorkQueue threads and how a
 * rescan follows changes on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <boost/make_shared.hpp>

#include "core/ComicFile.h"
#include "core/ComicFormat.h"
#include "core/ComicLibrary.h"
#include "core/FileException.h"
#include "core/FileUtilities.h"
#include "core/TextUtilities.h"
#include "core/WorkQueue.h"
#include "tests/support/core/ChildCase.h"
#include "tests/support/core/GeneratedLibrary.h"
#include "tests/support/core/TestSupport.h"

using Quorvanta::ComicLibrary;
using Quorvanta::ComicLibraryFolder;
using QuorvantaTest::TempDir;

namespace {

namespace fs = std::filesystem;

// Creates empty files (and their folders) below `root`.
void Touch(const TempDir& root, const std::vector<std::string>& files) {
  // create_directories makes every missing parent, so b/deep/Saga 001.cbz creates both b and
  // b/deep.
  for (const std::string& file : files) {
    const fs::path path = fs::path(root.Path()) / file;
    fs::create_directories(path.parent_path());
    QuorvantaTest::WriteFile(path.string(), "");
  }
}

void SetModified(const std::string& path, time_t seconds) {
  // Access and modification times are both set to seconds with zero nanoseconds; the date list and
  // GetModified use the modification time.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// An item's file name here is its name without extension, as Saga 001 for Saga 001.cbz.
std::vector<std::string> Names(const ComicLibrary::ItemList& items) {
  std::vector<std::string> names;
  for (const auto& item : items)
    names.push_back(item->GetName().GetFileName());
  return names;
}

std::vector<std::string> Names(const std::vector<ComicLibraryFolder>& folders) {
  std::vector<std::string> names;
  for (const auto& folder : folders)
    names.push_back(folder.GetName());
  return names;
}

// Throws when name is absent, so a missing folder fails the test instead of yielding a bad
// reference.
const ComicLibraryFolder& Subfolder(const ComicLibraryFolder& folder, const std::string& name) {
  for (const auto& subfolder : folder.GetSubfolders())
    if (subfolder.GetName() == name)
      return subfolder;
  throw std::runtime_error("no subfolder " + name);
}

TEST(ComicLibraryTest, EmptyFolder) {
  TempDir dir;
  ComicLibrary library(dir.Path().c_str());
  // Before the first Refresh the root has no name; Refresh names it ComicRoot and gives it the
  // library path.
  EXPECT_EQ(library.GetRoot().GetName(), "");
  library.Refresh();
  EXPECT_EQ(library.GetRootPath(), dir.Path());
  EXPECT_EQ(library.GetItemCount(), 0);
  EXPECT_EQ(library.GetRoot().GetName(), "ComicRoot");
  EXPECT_EQ(library.GetRoot().GetPath(), dir.Path());
  EXPECT_TRUE(library.GetRoot().GetSubfolders().empty());
  EXPECT_TRUE(library.GetRoot().GetItems().empty());
  EXPECT_TRUE(library.GetItemsByName().empty());
  EXPECT_TRUE(library.GetSeriesGroups().empty());
}

TEST(ComicLibraryTest, TreeKeepsEmptyFoldersAndCountsEachComicOnce) {
  TempDir dir;
  // .keep and notes.txt are not comics, so two items remain, page.png inside the folder a.cbz
  // being one of them.
  Touch(dir, {"b/deep/Saga 001.cbz", "b/deep/notes.txt", "b/Empty/.keep", "a.cbz/page.png"});
  ComicLibrary library(dir.Path().c_str());
  // A second Refresh must give the same tree and counts, so nothing from the first scan is
  // doubled.
  for (int refresh = 0; refresh < 2; ++refresh) {
    library.Refresh();
    EXPECT_EQ(library.GetItemCount(), 2);
    EXPECT_EQ(Names(library.GetItemsByName()), (std::vector<std::string>{"page", "Saga 001"}));
    EXPECT_EQ(library.GetItemsByDate().size(), 2u);
    const ComicLibraryFolder& root = library.GetRoot();
    // A folder named like a comic is a folder.
    EXPECT_EQ(Names(root.GetSubfolders()), (std::vector<std::string>{"a.cbz", "b"}));
    const ComicLibraryFolder& b = Subfolder(root, "b");
    EXPECT_EQ(b.GetPath(), dir.Path() + "/b");
    // Subfolders sort ignoring case: deep before Empty.
    EXPECT_EQ(Names(b.GetSubfolders()), (std::vector<std::string>{"deep", "Empty"}));
    EXPECT_TRUE(Subfolder(b, "Empty").GetItems().empty());
    EXPECT_EQ(Names(Subfolder(b, "deep").GetItems()), std::vector<std::string>{"Saga 001"});
    EXPECT_TRUE(root.GetItems().empty());
  }
}

TEST(ComicLibraryTest, EveryComicFormatCountsAndOtherFilesAreIgnored) {
  TempDir dir;
  // Seven of the ten names have comic extensions in any case; readme.txt, f.pdf and noext are
  // passed over, while .cbz alone counts with an empty name.
  Touch(dir, {"b.cbz", "A.CBR", "a.jpg", "readme.txt", "c.ZIP", "d.rar", "e.tiff", "f.pdf", "noext",
              ".cbz"});
  ComicLibrary library(dir.Path().c_str());
  library.Refresh();
  EXPECT_EQ(library.GetItemCount(), 7);
  const auto names = Names(library.GetItemsByName());
  ASSERT_EQ(names.size(), 7u);
  // "" (the file .cbz) first; A and a tie and may come in either order.
  EXPECT_EQ(names[0], "");
  EXPECT_TRUE((names[1] == "A" && names[2] == "a") || (names[1] == "a" && names[2] == "A"));
  EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.end()),
            (std::vector<std::string>{"b", "c", "d", "e"}));
  // The format follows the extension whatever its case, and GetExtension returns it lower-cased,
  // cbr for A.CBR.
  const std::map<std::string, int> formats = {
      {"b.cbz", Quorvanta::ComicFormat::Zip},   {"A.CBR", Quorvanta::ComicFormat::Rar},
      {"a.jpg", Quorvanta::ComicFormat::Image}, {"c.ZIP", Quorvanta::ComicFormat::Zip},
      {"d.rar", Quorvanta::ComicFormat::Rar},   {"e.tiff", Quorvanta::ComicFormat::Image},
      {".cbz", Quorvanta::ComicFormat::Zip}};
  for (const auto& item : library.GetItemsByName()) {
    const std::string file = item->GetPath().substr(item->GetPath().rfind('/') + 1);
    EXPECT_EQ(item->GetFormat(), formats.at(file)) << file;
    if (file == "A.CBR") {
      EXPECT_EQ(item->GetExtension(), "cbr");
    }
  }
}

TEST(ComicLibraryTest, LargeLibraryKeepsEveryItemInItsFolder) {
  TempDir dir;
  std::vector<std::string> files;
  // Folder by i % 3 and series by i % 40: i = 41 gives f2/Series 1 41.cbz.
  for (int i = 0; i < 3000; ++i) {
    std::string file = "f"; // appended piece by piece: GCC 12 warns falsely on "f" + std::string
    for (const std::string& piece : {std::to_string(i % 3), std::string("/Series "),
                                     std::to_string(i % 40), std::string(" "), std::to_string(i)})
      file += piece;
    files.push_back(file + ".cbz");
  }
  Touch(dir, files);
  ComicLibrary library(dir.Path().c_str());
  library.Refresh();
  EXPECT_EQ(library.GetItemCount(), 3000);
  ASSERT_EQ(library.GetRoot().GetSubfolders().size(), 3u);
  for (const ComicLibraryFolder& folder : library.GetRoot().GetSubfolders()) {
    // Three folders of 1000 items each show that every item lands in the folder it was found in.
    EXPECT_EQ(folder.GetItems().size(), 1000u);
    for (const auto& item : folder.GetItems()) {
      ASSERT_NE(item, nullptr);
      // The path is the folder's path, a slash, the item's name and .cbz, so an item under the
      // wrong folder fails here.
      EXPECT_EQ(item->GetPath(), folder.GetPath() + "/" + item->GetName().GetFileName() + ".cbz");
    }
  }
  const auto& byName = library.GetItemsByName();
  EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
    return a->GetName() < b->GetName();
  }));
  // Forty groups, one for each value of i % 40.
  EXPECT_EQ(library.GetSeriesGroups().size(), 40u);
}

// The tree and lists as a plain one-thread walk gives them: each folder listed, its comics
// parsed in listing order, subfolders entered as met, every list sorted by the same orders.
struct PlainScan {
  // A folder of the reference tree: name, path, subfolders in sorted order, and item paths in name
  // order.
  struct Folder {
    std::string name, path;
    std::vector<Folder> subfolders;
    std::vector<std::string> items; // paths
  };

  explicit PlainScan(const std::string& root) {
    // The root gets the name the library gives its own root, so ExpectSameTree compares the root
    // as well.
    tree.name = "ComicRoot";
    tree.path = root;
    Scan(tree);
    std::sort(byName.begin(), byName.end(), ByName);
    for (const auto& item : byName)
      namesInOrder.push_back(item->GetPath());
  }

  // The name order of the library lists, through ComicLibraryItem names' operator<.
  static bool ByName(const boost::shared_ptr<Quorvanta::ComicLibraryItem>& a,
                     const boost::shared_ptr<Quorvanta::ComicLibraryItem>& b) {
    return a->GetName() < b->GetName();
  }

  // Depth-first: a subfolder is scanned in full as soon as its entry is met, then the folder's
  // subfolders and items are sorted; byName gathers items in visiting order and is sorted once in
  // the constructor.
  void Scan(Folder& folder) {
    std::vector<Quorvanta::DirectoryEntry> entries;
    Quorvanta::ListDirectory(folder.path.c_str(), entries);
    std::vector<boost::shared_ptr<Quorvanta::ComicLibraryItem>> items;
    for (const auto& entry : entries) {
      if (entry.isFile) {
        items.push_back(boost::make_shared<Quorvanta::ComicLibraryItem>(
            entry, Quorvanta::ComicFile::DetectFormat(
                       Quorvanta::GetFileExtension(entry.name.c_str()).c_str())));
        byName.push_back(items.back());
      } else {
        folder.subfolders.push_back({entry.name, entry.path, {}, {}});
        // back() stays valid through the recursion, which only grows the new folder's own vectors,
        // never this one.
        Scan(folder.subfolders.back());
      }
    }
    std::sort(folder.subfolders.begin(), folder.subfolders.end(),
              [](const Folder& a, const Folder& b) {
                // CompareNoCase gives the order deep before Empty seen in the tree test.
                return Quorvanta::CompareNoCase(a.name, b.name) < 0;
              });
    std::sort(items.begin(), items.end(), ByName);
    for (const auto& item : items)
      folder.items.push_back(item->GetPath());
  }

  Folder tree;
  std::vector<boost::shared_ptr<Quorvanta::ComicLibraryItem>> byName;
  std::vector<std::string> namesInOrder;
};

// Compares name, path and item paths in order, then each subfolder pairwise; a failed ASSERT on
// the counts returns before indexing past the shorter list.
void ExpectSameTree(const ComicLibraryFolder& scanned, const PlainScan::Folder& plain) {
  EXPECT_EQ(scanned.GetName(), plain.name);
  EXPECT_EQ(scanned.GetPath(), plain.path);
  std::vector<std::string> items;
  for (const auto& item : scanned.GetItems())
    items.push_back(item->GetPath());
  EXPECT_EQ(items, plain.items) << plain.path;
  ASSERT_EQ(scanned.GetSubfolders().size(), plain.subfolders.size()) << plain.path;
  for (size_t i = 0; i < plain.subfolders.size(); ++i)
    ExpectSameTree(scanned.GetSubfolders()[i], plain.subfolders[i]);
}

// Names of the usual shapes in nested folders (every file a comic); the first scan and a rescan
// give the tree and the name order of the plain walk, item for item.
TEST(ComicLibraryTest, TreeAndOrderAreThoseOfAPlainWalk) {
  const QuorvantaTest::GeneratedLibrary files(4, 3, 60);
  // The reference walk is made once, and the first scan and the rescan must both match it.
  const PlainScan plain(files.Path());
  ComicLibrary library(files.Path().c_str());
  for (int refresh = 0; refresh < 2; ++refresh) {
    library.Refresh();
    ExpectSameTree(library.GetRoot(), plain.tree);
    std::vector<std::string> byName;
    for (const auto& item : library.GetItemsByName())
      byName.push_back(item->GetPath());
    EXPECT_EQ(byName, plain.namesInOrder);
    EXPECT_EQ(library.GetItemCount(), 4 * 4 * 60);
  }
}

TEST(ComicLibraryTest, ItemsByDateNewestFirst) {
  TempDir dir;
  Touch(dir, {"old.cbz", "sub/new.cbz", "mid.cbz"});
  SetModified(dir.File("old.cbz"), 1000);
  SetModified(dir.File("mid.cbz"), 2000);
  SetModified(dir.File("sub/new.cbz"), 3000);
  ComicLibrary library(dir.Path().c_str());
  library.Refresh();
  // new lies in a subfolder yet comes first: the date list spans the whole tree, newest first.
  EXPECT_EQ(Names(library.GetItemsByDate()), (std::vector<std::string>{"new", "mid", "old"}));
  EXPECT_EQ(library.GetItemsByDate().front()->GetModified(), 3000);
  EXPECT_EQ(library.GetItemsByDate().front()->GetPath(), dir.File("sub/new.cbz"));
}

TEST(ComicLibraryTest, SeriesGroups) {
  TempDir dir;
  // batman 2 in a subfolder and Batman V2 1 both join Batman, so grouping ignores case and folder,
  // and .cbz with its empty name forms the empty group.
  Touch(dir, {"x/batman 2.cbz", "Superman 1.cbz", "Batman 1.cbz", "Batman V2 1.cbz", ".cbz"});
  ComicLibrary library(dir.Path().c_str());
  library.Refresh();
  const auto groups = library.GetSeriesGroups();
  EXPECT_EQ(Names(groups), (std::vector<std::string>{"", "Batman", "Superman"}));
  ASSERT_EQ(groups.size(), 3u);
  // Inside a group, items follow name order.
  EXPECT_EQ(Names(groups[1].GetItems()),
            (std::vector<std::string>{"Batman 1", "batman 2", "Batman V2 1"}));
  // A group is a folder with no path and no subfolders, only items.
  EXPECT_EQ(groups[1].GetPath(), "");
  EXPECT_TRUE(groups[1].GetSubfolders().empty());
}

TEST(ComicLibraryTest, LinkLoopsEndAndStayEmpty) {
  TempDir dir;
  Touch(dir, {"a/Saga 1.cbz", "other/Saga 2.cbz"});
  // up, self and root lead back to folders already being scanned, sideways to the real folder
  // other, and the broken link to a file that does not exist.
  fs::create_directory_symlink("..", dir.File("a/up"));
  fs::create_directory_symlink(".", dir.File("a/self"));
  fs::create_directory_symlink(dir.Path(), dir.File("a/root"));
  fs::create_directory_symlink("../other", dir.File("a/sideways"));
  fs::create_symlink("missing.cbz", dir.File("a/broken.cbz"));
  ComicLibrary library(dir.Path().c_str());
  library.Refresh();
  const ComicLibraryFolder& a = Subfolder(library.GetRoot(), "a");
  // Links stay in the tree as subfolders even when their targets are not scanned again.
  EXPECT_EQ(Names(a.GetSubfolders()), (std::vector<std::string>{"root", "self", "sideways", "up"}));
  for (const char* loop : {"root", "self", "up"}) {
    EXPECT_TRUE(Subfolder(a, loop).GetItems().empty()) << loop;
    EXPECT_TRUE(Subfolder(a, loop).GetSubfolders().empty()) << loop;
  }
  // A folder reached both by its own path and through a link is scanned once, at whichever the
  // listing gives first; the other place stays empty.
  EXPECT_EQ(Subfolder(a, "sideways").GetItems().size() +
                Subfolder(library.GetRoot(), "other").GetItems().size(),
            1u);
  // Saga 1, the broken link (a file) and Saga 2.
  EXPECT_EQ(library.GetItemCount(), 3);
}

// Folders that each link twice to the next: followed blindly, the last folder's comic would be
// found 2^5 times.
TEST(ComicLibraryTest, EachRealFolderIsScannedOnceHoweverLinksFanOut) {
  // Each folder links twice to the next, so five levels give 2^5 = 32 link paths to the one comic
  // in folder 5.
  constexpr int levels = 5;
  TempDir dir;
  Touch(dir, {std::to_string(levels) + "/Saga 1.cbz"});
  for (int level = 0; level < levels; ++level) {
    fs::create_directories(dir.File(std::to_string(level)));
    for (const char* link : {"a", "b"})
      fs::create_directory_symlink("../" + std::to_string(level + 1),
                                   dir.File(std::to_string(level) + "/" + link));
  }
  // The root is folder 0, so folder 5 is reached only through links.
  ComicLibrary library(dir.File("0").c_str());
  for (int refresh = 0; refresh < 2; ++refresh) {
    library.Refresh();
    // At each level one link leads on and the other stays in the tree, empty.
    const ComicLibraryFolder* folder = &library.GetRoot();
    for (int level = 0; level < levels; ++level) {
      ASSERT_EQ(Names(folder->GetSubfolders()), (std::vector<std::string>{"a", "b"}));
      const auto& links = folder->GetSubfolders();
      // Which link is followed depends on listing order, so the one that leads on is found as the
      // non-empty one.
      const bool firstLeadsOn = !links[0].GetSubfolders().empty() || !links[0].GetItems().empty();
      const ComicLibraryFolder& other = links[firstLeadsOn ? 1 : 0];
      EXPECT_TRUE(other.GetSubfolders().empty() && other.GetItems().empty()) << level;
      folder = &links[firstLeadsOn ? 0 : 1];
    }
    EXPECT_EQ(Names(folder->GetItems()), std::vector<std::string>{"Saga 1"});
    EXPECT_EQ(library.GetItemCount(), 1);
    EXPECT_EQ(library.GetItemsByName().size(), 1u);
    EXPECT_EQ(library.GetItemsByDate().size(), 1u);
  }
}

TEST(ComicLibraryTest, NamesThatAreNotUtf8ArePassedOver) {
  TempDir dir;
  // Neither bad name is valid UTF-8, and a skipped folder takes the comics below it with it.
  Touch(dir, {"good.cbz", "bad\xFF.cbz", "bad\xC3/inside.cbz"});
  ComicLibrary library(dir.Path().c_str());
  library.Refresh();
  EXPECT_EQ(Names(library.GetItemsByName()), std::vector<std::string>{"good"});
  EXPECT_TRUE(library.GetRoot().GetSubfolders().empty());
}

TEST(ComicLibraryTest, UnreadableSubfolderStaysEmpty) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  TempDir dir;
  Touch(dir, {"locked/hidden.cbz", "open/seen.cbz"});
  // Mode 0 makes the folder unlistable; it is restored right after the scan so the folder can be
  // removed later.
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0), 0);
  ComicLibrary library(dir.Path().c_str());
  library.Refresh();
  chmod(dir.File("locked").c_str(), 0755);
  EXPECT_EQ(Names(library.GetItemsByName()), std::vector<std::string>{"seen"});
  // The unreadable folder still appears in the tree, only empty.
  EXPECT_EQ(Names(library.GetRoot().GetSubfolders()), (std::vector<std::string>{"locked", "open"}));
  EXPECT_TRUE(Subfolder(library.GetRoot(), "locked").GetItems().empty());
}

TEST(ComicLibraryTest, MissingOrUnreadableRootThrows) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  TempDir dir;
  Touch(dir, {"file.cbz", "locked/a.cbz"});
  chmod(dir.File("locked").c_str(), 0);
  // A missing path, a plain file and an unlistable folder all fail with the same message and leave
  // the library empty.
  const std::string roots[] = {dir.File("missing"), dir.File("file.cbz"), dir.File("locked")};
  for (const std::string& root : roots) {
    SCOPED_TRACE(root);
    ComicLibrary library(root.c_str());
    try {
      library.Refresh();
      ADD_FAILURE() << "no exception";
    } catch (const Quorvanta::FileException& error) {
      EXPECT_STREQ(error.what(), "The directory was not found.");
    }
    EXPECT_EQ(library.GetItemCount(), 0);
    EXPECT_TRUE(library.GetItemsByName().empty());
  }
  chmod(dir.File("locked").c_str(), 0755);
}

} // namespace

// The workers outlive a scan: refreshing library after library, with folders to list ahead and
// comics to build, starts no thread after the process's first scan.
TEST(ComicLibraryTest, RefreshesStartNoThreads) {
  const QuorvantaTest::GeneratedLibrary files(3, 2, 10);
  // The first scan in the process may start the workers, so threads are counted only after it.
  ComicLibrary(files.Path().c_str()).Refresh();
  const std::uint64_t started = Quorvanta::WorkQueue::ThreadsStarted();
  for (int refresh = 0; refresh < 50; ++refresh) {
    ComicLibrary library(files.Path().c_str());
    library.Refresh();
    ASSERT_EQ(library.GetItemCount(), 9 * 10);
  }
  EXPECT_EQ(Quorvanta::WorkQueue::ThreadsStarted(), started);
}

// A rescan reuses what it can, yet follows every change on disk: new, removed and rewritten
// files, in both lists and in the tree.
TEST(ComicLibraryTest, RescanFollowsChangedFiles) {
  TempDir dir;
  Touch(dir, {"Saga 002.cbz", "Saga 004.cbz", "sub/Alpha 001.cbz"});
  SetModified(dir.File("Saga 002.cbz"), 100);
  SetModified(dir.File("Saga 004.cbz"), 200);
  SetModified(dir.File("sub/Alpha 001.cbz"), 300);
  ComicLibrary library(dir.Path().c_str());
  library.Refresh();
  // The last by name is Saga 004, which stays untouched, so its item should survive the rescan.
  const auto kept = library.GetItemsByName().back(); // Saga 004

  // sub/Alpha 001 goes away, Saga 003 arrives with time 150, and Saga 002 is rewritten to time
  // 400.
  std::filesystem::remove(dir.File("sub/Alpha 001.cbz"));
  Touch(dir, {"Saga 003.cbz"});
  SetModified(dir.File("Saga 003.cbz"), 150);
  SetModified(dir.File("Saga 002.cbz"), 400);
  library.Refresh();

  EXPECT_EQ(library.GetItemCount(), 3);
  EXPECT_EQ(Names(library.GetItemsByName()),
            (std::vector<std::string>{"Saga 002", "Saga 003", "Saga 004"}));
  EXPECT_EQ(Names(library.GetItemsByDate()),
            (std::vector<std::string>{"Saga 002", "Saga 004", "Saga 003"}));
  EXPECT_EQ(library.GetItemsByDate().front()->GetModified(), 400);
  // The same shared pointer, not just an equal item.
  EXPECT_EQ(library.GetItemsByName().back(), kept) << "an unchanged file keeps its item";
  // The emptied folder sub stays in the tree.
  EXPECT_TRUE(Subfolder(library.GetRoot(), "sub").GetItems().empty());

  // Only removals: the previous order is kept without the file that went away.
  std::filesystem::remove(dir.File("Saga 003.cbz"));
  library.Refresh();
  EXPECT_EQ(Names(library.GetItemsByName()), (std::vector<std::string>{"Saga 002", "Saga 004"}));
  // The root lists both remaining comics.
  EXPECT_EQ(library.GetRoot().GetItems().size(), 2u);
}
