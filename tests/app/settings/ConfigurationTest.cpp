/*
 * Exercises the Configuration singleton: its defaults, the range checks in its setters, which
 * setters signal and when, RestoreDefaults, library registration and counting, and the bookmark
 * file with its backup rules. Because the instance is shared by every test, each fixture restores
 * all defaults, libraries included, before running. SignalLog connects to the four change signals
 * and holds scoped connections, so they end with the log. Bookmark tests write real files in the
 * data directory, including a FIFO and a sparse oversized file. They check that a save moves a
 * file that did not load aside by renaming it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/common/GuiUtilities.h"
#include "app/settings/Configuration.h"
#include "core/Bookmark.h"
#include "core/BookmarkCollection.h"
#include "core/ComicLibrary.h"
#include "core/ComicLibraryAlreadyExistsException.h"
#include "core/FileUtilities.h"
#include "tests/support/core/FifoWatchdog.h"
#include "tests/support/core/TestSupport.h"

namespace {

// Builds a path in the data directory by appending the name to GetDataDirectory's string.
std::string DataFile(const char* name) {
  return (GetDataDirectory() + name).toStdString();
}

bool Exists(const std::string& path) {
  return QFile::exists(QString::fromStdString(path));
}

// Records every signal of the configuration while it lives, as text.
class SignalLog {
public:
  // Every lambda captures this. The scoped connections disconnect when the log is destroyed, so no
  // later signal writes into a vector that no longer exists.
  SignalLog() {
    Configuration& c = Configuration::Instance();
    connections.emplace_back(c.Connect(&Configuration::BackcolorChanged, [this](const char* color) {
      log.push_back(std::string("Backcolor ") + color);
    }));
    connections.emplace_back(c.Connect(&Configuration::ThumbnailSizeChanged, [this](int size) {
      log.push_back("ThumbnailSize " + std::to_string(size));
    }));
    connections.emplace_back(c.Connect(&Configuration::PageNumberingChanged,
                                       [this] { log.push_back("PageNumbering"); }));
    connections.emplace_back(c.Connect(&Configuration::ShowFullPathChanged, [this](bool show) {
      log.push_back(show ? "ShowFullPath 1" : "ShowFullPath 0");
    }));
  }
  std::vector<std::string> log;

private:
  std::vector<boost::signals2::scoped_connection> connections;
};

class ConfigurationTest : public ::testing::Test {
protected:
  // Passing true also clears libraries and the path GetComicTaggerPath returns, so no test sees
  // libraries left by another.
  void SetUp() override { config.RestoreDefaults(true); }

  Configuration& config = Configuration::Instance();
};

// Runs first, while the bookmark store has never been asked for.
TEST_F(ConfigurationTest, SavingBookmarksBeforeTheyWereLoadedWritesNothing) {
  const std::string file = DataFile("Bookmarks.xml");
  // Depends on test order: if an earlier test had loaded bookmarks, this save could overwrite the
  // file.
  QuorvantaTest::WriteFile(file, "user's file");
  config.SaveBookmarks();
  EXPECT_EQ(QuorvantaTest::ReadFile(file), "user's file");
  QFile::remove(QString::fromStdString(file));
}

TEST_F(ConfigurationTest, StartsWithTheDefaults) {
  EXPECT_EQ(config.GetDefaultView(), 0);
  EXPECT_EQ(config.GetDefaultState(), 0);
  EXPECT_EQ(config.GetScaledZoom(), 2.0);
  EXPECT_FALSE(config.GetShowFullPath());
  EXPECT_EQ(config.GetTwoPageMove(), 2);
  EXPECT_EQ(config.GetBackcolor(), "#000000");
  EXPECT_TRUE(config.GetTwoPageDetectWide());
  EXPECT_EQ(config.GetThumbnailSize(), 150);
  EXPECT_TRUE(config.GetReopenSession());
  EXPECT_FALSE(config.GetShowPageNumber());
  EXPECT_EQ(config.GetPageNumberLocation(), 1);
  EXPECT_EQ(config.GetPageNumberColor(), "#006600");
  EXPECT_EQ(config.GetComicTaggerPath(), "");
  EXPECT_TRUE(config.GetAllowMagnification());
  EXPECT_EQ(config.GetMagnification(), 2.0);
  EXPECT_TRUE(config.GetLibraries().empty());
  EXPECT_EQ(config.GetTotalComicCount(), 0);
}

TEST_F(ConfigurationTest, RangedSettersKeepOnlyValuesWithinTheirRule) {
  // Each round sets 3.0 first and then the value under test, so a rejected value leaves 3.0. The
  // bounds are inclusive: 1.0 and 4.0 are kept, while 0.99, 4.01 and -2.0 are not.
  for (const double zoom : {1.0, 4.0, 0.99, 4.01, -2.0}) {
    config.SetScaledZoom(3.0);
    config.SetScaledZoom(zoom);
    EXPECT_EQ(config.GetScaledZoom(), zoom >= 1.0 && zoom <= 4.0 ? zoom : 3.0) << zoom;
  }
  for (const int pages : {1, 2, 0, 3, -1}) {
    config.SetTwoPageMove(1);
    config.SetTwoPageMove(pages);
    // Only 1 and 2 are accepted; 0, 3 and -1 leave the 1 set just before.
    EXPECT_EQ(config.GetTwoPageMove(), pages == 2 ? 2 : 1) << pages;
  }
  for (const int size : {75, 600, 74, 601}) {
    config.SetThumbnailSize(300);
    config.SetThumbnailSize(size);
    // The accepted range is 75 to 600 inclusive, so 74 and 601 leave 300.
    EXPECT_EQ(config.GetThumbnailSize(), size >= 75 && size <= 600 ? size : 300) << size;
  }
  config.SetDefaultView(7);
  config.SetDefaultState(-3);
  EXPECT_EQ(config.GetDefaultView(), 7) << "stored without a check";
  EXPECT_EQ(config.GetDefaultState(), -3);
}

TEST_F(ConfigurationTest, ThumbnailSizeSignalsEveryAcceptedValueEvenUnchanged) {
  SignalLog signals;
  // 150 equals the value restored by SetUp and still signals, while 74 and 601 are rejected
  // without a signal.
  config.SetThumbnailSize(150);
  config.SetThumbnailSize(74);
  config.SetThumbnailSize(601);
  config.SetThumbnailSize(200);
  EXPECT_EQ(signals.log, (std::vector<std::string>{"ThumbnailSize 150", "ThumbnailSize 200"}));
}

TEST_F(ConfigurationTest, BackcolorSignalsAByteWiseChangeOfASevenByteColour) {
  SignalLog signals;
  // Only seven-byte values are taken: "#zzzzzz" passes despite its non-hex letters, while
  // "abcdef", "#abc", "#abcdef0" and "" do not. The comparison is byte-wise, so the case change to
  // "#abcdef" signals and its repeat does not.
  for (const char* color :
       {"#ABCDEF", "#abcdef", "#abcdef", "abcdef", "#abc", "#abcdef0", "#zzzzzz", ""})
    config.SetBackcolor(color);
  EXPECT_EQ(signals.log, (std::vector<std::string>{"Backcolor #ABCDEF", "Backcolor #abcdef",
                                                   "Backcolor #zzzzzz"}));
  EXPECT_EQ(config.GetBackcolor(), "#zzzzzz");
}

TEST_F(ConfigurationTest, ShowFullPathSignalsOnlyAChange) {
  SignalLog signals;
  // false equals the default, so this call does not signal.
  config.SetShowFullPath(false);
  config.SetShowFullPath(true);
  config.SetShowFullPath(true);
  config.SetShowFullPath(false);
  EXPECT_EQ(signals.log, (std::vector<std::string>{"ShowFullPath 1", "ShowFullPath 0"}));
}

TEST_F(ConfigurationTest, PageNumberingSignalsAtMostOncePerCall) {
  struct Case {
    bool show;
    int location;
    const char* color;
    bool signalled;
    const char* storedColor;
  };
  // The rows run in order against shared state. Row 2 repeats row 1 and stays silent. Row 3 offers
  // "red", which is rejected and keeps "#FF0000", so nothing changes. Row 5 changes only show and
  // signals while "bad" is ignored. Row 6 changes only the location. The last row differs from
  // "#00FF00" only in letter case, yet signals and is stored.
  const Case cases[] = {
      {true, 0, "#FF0000", true, "#FF0000"},  {true, 0, "#FF0000", false, "#FF0000"},
      {true, 0, "red", false, "#FF0000"},     {true, 0, "#00FF00", true, "#00FF00"},
      {false, 0, "bad", true, "#00FF00"},     {false, 5, "", true, "#00FF00"},
      {false, 5, "#00ff00", true, "#00ff00"},
  };
  for (const Case& c : cases) {
    SignalLog signals;
    config.SetPageNumbering(c.show, c.location, c.color);
    // A call signals at most once, even when the row changes show, location and colour together,
    // as row 1 does against the defaults.
    EXPECT_EQ(signals.log.size(), c.signalled ? 1u : 0u) << c.color;
    EXPECT_EQ(config.GetShowPageNumber(), c.show);
    EXPECT_EQ(config.GetPageNumberLocation(), c.location);
    EXPECT_EQ(config.GetPageNumberColor(), c.storedColor);
  }
}

TEST_F(ConfigurationTest, AScopedConnectionEndsWithItsSubscriber) {
  int calls = 0;
  {
    // The connection ends at the closing brace, so the second SetThumbnailSize reaches no
    // subscriber and calls stays at 1.
    boost::signals2::scoped_connection subscriber =
        config.Connect(&Configuration::ThumbnailSizeChanged, [&](int) { ++calls; });
    config.SetThumbnailSize(100);
  }
  config.SetThumbnailSize(120);
  EXPECT_EQ(calls, 1);
}

TEST_F(ConfigurationTest, RestoreDefaultsSignalsWhatChangedInItsOrder) {
  config.SetShowFullPath(true);
  config.SetBackcolor("#123456");
  config.SetPageNumbering(true, 0, "#654321");
  config.SetScaledZoom(3.5);
  config.SetTwoPageMove(1);
  config.SetDefaultView(1);
  config.SetAllowMagnification(false);
  config.SetReopenSession(false);
  config.SetTwoPageDetectWide(false);
  SignalLog signals;
  // The signals come in the order ShowFullPath, Backcolor, ThumbnailSize, PageNumbering. Settings
  // without a signal, such as zoom, two-page move and magnification, are reset silently.
  config.RestoreDefaults(false);
  EXPECT_EQ(signals.log, (std::vector<std::string>{"ShowFullPath 0", "Backcolor #000000",
                                                   "ThumbnailSize 150", "PageNumbering"}));
  EXPECT_EQ(config.GetScaledZoom(), 2.0);
  EXPECT_EQ(config.GetTwoPageMove(), 2);
  EXPECT_EQ(config.GetDefaultView(), 0);
  EXPECT_TRUE(config.GetAllowMagnification());
  EXPECT_TRUE(config.GetReopenSession());
  EXPECT_TRUE(config.GetTwoPageDetectWide());
  EXPECT_EQ(config.GetPageNumberColor(), "#006600");
  signals.log.clear();
  config.RestoreDefaults(false);
  // A second restore with nothing to change still signals ThumbnailSize, because that setter
  // signals every accepted value.
  EXPECT_EQ(signals.log, std::vector<std::string>{"ThumbnailSize 150"});
}

TEST_F(ConfigurationTest, RestoreDefaultsKeepsLibrariesAndEditorUnlessAll) {
  config.AddLibrary("Comics", "/data/comics");
  config.SetComicTaggerPath("/opt/ComicTagger/comictagger");
  config.RestoreDefaults(false);
  EXPECT_EQ(config.GetLibraries().size(), 1u);
  EXPECT_EQ(config.GetComicTaggerPath(), "/opt/ComicTagger/comictagger");
  config.RestoreDefaults(true);
  EXPECT_TRUE(config.GetLibraries().empty());
  EXPECT_EQ(config.GetComicTaggerPath(), "");
}

TEST_F(ConfigurationTest, LibraryNamesIgnoreAsciiCaseAndRootPathsCompareExactly) {
  config.AddLibrary("Comics", "/data/Comics");
  struct Case {
    const char* name;
    const char* path;
    bool accepted;
  };
  // The existing entry is "Comics" at "/data/Comics". Names clash when they match ignoring ASCII
  // case. Paths clash only byte for byte, so "/data/comics" and a trailing slash count as new
  // roots. The last two names differ only in their first two bytes, and both are accepted.
  const Case cases[] = {
      {"comics", "/data/other", false},          {"COMICS", "/elsewhere", false},
      {"Other", "/data/Comics", false},          {"Lower", "/data/comics", true},
      {"Slash", "/data/Comics/", true},          {"\xc3\x89t\xc3\xa9", "/data/ete", true},
      {"\xc3\xa9t\xc3\xa9", "/data/ete2", true},
  };
  for (const Case& c : cases) {
    const auto before = config.GetLibraries();
    if (c.accepted) {
      EXPECT_NO_THROW(config.AddLibrary(c.name, c.path)) << c.name;
    } else {
      try {
        config.AddLibrary(c.name, c.path);
        ADD_FAILURE() << c.name << " was added";
      } catch (const Quorvanta::ComicLibraryAlreadyExistsException& error) {
        // A rejected add throws this exception type with this message and leaves the library map
        // as it was.
        EXPECT_STREQ(error.what(), "The library already exists.");
      }
      EXPECT_EQ(config.GetLibraries(), before) << "unchanged after " << c.name;
    }
  }
  // "Comics" plus the four accepted entries makes 5.
  EXPECT_EQ(config.GetLibraries().size(), 5u);
  EXPECT_EQ(config.GetLibraries().at("Slash"), "/data/Comics/");
}

TEST_F(ConfigurationTest, LibrariesAreFoundRemovedAndCountedByName) {
  QuorvantaTest::TempDir first;
  QuorvantaTest::TempDir second;
  for (const char* name : {"a.cbz", "b.cbr", "c.jpg", "notes.txt"})
    QuorvantaTest::WriteFile(first.File(name), "");
  QuorvantaTest::WriteFile(second.File("d.zip"), "");
  config.AddLibrary("First", first.Path().c_str());
  config.AddLibrary("Second", second.Path().c_str());
  // Adding a library does not scan it; its items are counted only after RefreshLibrary.
  EXPECT_EQ(config.GetTotalComicCount(), 0) << "nothing is scanned before a refresh";
  config.RefreshLibrary("First");
  config.RefreshLibrary("Second");
  // An unknown name is ignored and does not throw.
  config.RefreshLibrary("Unknown");
  // 3 from First plus 1 from Second.
  EXPECT_EQ(config.GetTotalComicCount(), 4);
  ASSERT_NE(config.GetLibrary("First"), nullptr);
  EXPECT_EQ(config.GetLibrary("First")->GetItemCount(), 3);
  EXPECT_EQ(config.GetLibrary("first"), nullptr) << "lookups are exact";
  // Entries come in the order First, Second, each paired with the same pointer that GetLibrary
  // returns.
  const auto objects = config.GetLibraryObjects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].first, "First");
  EXPECT_EQ(objects[0].second, config.GetLibrary("First"));
  EXPECT_EQ(objects[1].first, "Second");
  EXPECT_EQ(objects[1].second, config.GetLibrary("Second"));
  // Removing an unknown name changes nothing.
  config.RemoveLibrary("Unknown");
  config.RemoveLibrary("First");
  EXPECT_EQ(config.GetLibrary("First"), nullptr);
  // Removing First also removes its 3 items from the total, leaving Second's 1.
  EXPECT_EQ(config.GetTotalComicCount(), 1);
  EXPECT_EQ(config.GetLibraries(), (std::map<std::string, std::string>{{"Second", second.Path()}}));
}

class BookmarkStoreTest : public ConfigurationTest {
protected:
  void SetUp() override {
    // The base SetUp runs first so defaults are restored. Each bookmark test then starts with
    // neither the file nor its backup present.
    ConfigurationTest::SetUp();
    QFile::remove(QString::fromStdString(file));
    QFile::remove(QString::fromStdString(backup));
  }

  const std::string file = DataFile("Bookmarks.xml");
  const std::string backup = DataFile("Bookmarks.xml.bak");
};

TEST_F(BookmarkStoreTest, WithoutAFileTheStoreIsEmptyAndNoFileIsMade) {
  // With no file present, ReloadBookmarks gives an empty store and does not create the file.
  EXPECT_TRUE(config.ReloadBookmarks().GetAll().empty());
  EXPECT_FALSE(Exists(file));
}

TEST_F(BookmarkStoreTest, SavedBookmarksComeBackOnReload) {
  Quorvanta::BookmarkCollection& store = config.ReloadBookmarks();
  store.Set(Quorvanta::Bookmark("/comics/Batman 001.cbz", 3, "cover", "notes"));
  config.SaveBookmarks();
  // Saving over a file that loaded, or over no file at all, makes no backup.
  EXPECT_FALSE(Exists(backup));
  const auto loaded = config.ReloadBookmarks().GetAll();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_STREQ(loaded[0]->GetPath(), "/comics/Batman 001.cbz");
  EXPECT_EQ(loaded[0]->GetPage(), 3);
  // GetBookmarks returns the same store on each call; only ReloadBookmarks replaces it.
  EXPECT_EQ(&config.GetBookmarks(), &config.GetBookmarks()) << "one store until reloaded";
}

TEST_F(BookmarkStoreTest, AFileThatDidNotLoadIsKeptBeforeTheFirstSaveOverIt) {
  // A truncated document that does not load, so the store comes back empty.
  QuorvantaTest::WriteFile(file, "<Bookmarks><Bookmark>unfinished");
  Quorvanta::BookmarkCollection& store = config.ReloadBookmarks();
  EXPECT_TRUE(store.GetAll().empty());
  store.Set(Quorvanta::Bookmark("/comics/a.cbz", 1, "", ""));
  config.SaveBookmarks();
  // The first save keeps the unloaded file as the backup before writing the new content.
  EXPECT_EQ(QuorvantaTest::ReadFile(backup), "<Bookmarks><Bookmark>unfinished");
  store.Set(Quorvanta::Bookmark("/comics/b.cbz", 2, "", ""));
  config.SaveBookmarks();
  EXPECT_EQ(QuorvantaTest::ReadFile(backup), "<Bookmarks><Bookmark>unfinished")
      << "later saves do not replace the kept file";
  EXPECT_EQ(config.ReloadBookmarks().GetAll().size(), 2u);
}

TEST_F(BookmarkStoreTest, AFifoInPlaceOfTheFileIsMovedAsideByTheSave) {
  // The watchdog is given both the FIFO path and the backup path, and the test expects Finish to
  // return false after the save.
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  QuorvantaTest::FifoWatchdog watchdog({file, backup});
  Quorvanta::BookmarkCollection& store = config.ReloadBookmarks();
  EXPECT_TRUE(store.GetAll().empty());
  store.Set(Quorvanta::Bookmark("/comics/a.cbz", 1, "", ""));
  config.SaveBookmarks();
  EXPECT_FALSE(watchdog.Finish());
  struct stat kept {};
  ASSERT_EQ(lstat(backup.c_str(), &kept), 0);
  // lstat examines the backup entry itself, and it is still a FIFO.
  EXPECT_TRUE(S_ISFIFO(kept.st_mode)) << "moved aside, not copied";
  EXPECT_EQ(config.ReloadBookmarks().GetAll().size(), 1u);
}

// A sparse file just over the entry cap: refused unread, then kept by a rename (the same inode),
// never by a copy.
TEST_F(BookmarkStoreTest, AFileOverTheCapIsRefusedAndRenamedAsideByTheSave) {
  QuorvantaTest::WriteFile(file, "");
  // truncate extends the empty file to one byte over MaxEntrySize without writing any data, which
  // leaves it sparse.
  ASSERT_EQ(truncate(file.c_str(), Quorvanta::MaxEntrySize + 1), 0);
  struct stat original {};
  ASSERT_EQ(stat(file.c_str(), &original), 0);
  Quorvanta::BookmarkCollection& store = config.ReloadBookmarks();
  EXPECT_TRUE(store.GetAll().empty());
  store.Set(Quorvanta::Bookmark("/comics/a.cbz", 1, "", ""));
  config.SaveBookmarks();
  struct stat kept {};
  ASSERT_EQ(stat(backup.c_str(), &kept), 0);
  // The backup has the original's inode, so the save renamed the file instead of making a copy,
  // which would get a new inode.
  EXPECT_EQ(kept.st_ino, original.st_ino);
  EXPECT_EQ(kept.st_size, Quorvanta::MaxEntrySize + 1);
  EXPECT_EQ(config.ReloadBookmarks().GetAll().size(), 1u);
}

} // namespace
