/*
 * Checks how LoadPersonalSettings and SavePersonalSettings move the settings between the ini file
 * and the Configuration singleton. The cases cover the first-start file, byte-for-byte rewriting
 * of a reference file, library numbering and the count rule, and checks on each value. They also
 * cover the message boxes and backups for duplicate, unreadable, FIFO, oversized and unsaveable
 * files. Expected texts are built by editing FirstStartFile through WithSettings and SavedFile.
 * Each test starts with no file and no backup, with the defaults restored, and with a watcher that
 * answers Ok and records every box shown.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/common/GuiUtilities.h"
#include "app/settings/Configuration.h"
#include "app/settings/PersonalSettings.h"
#include "core/IniFile.h"
#include "tests/support/core/ChildCase.h"
#include "tests/support/core/FifoWatchdog.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/gui/ModalDialogWatcher.h"

namespace {

using QuorvantaTest::ReadFile;
using QuorvantaTest::WriteFile;

// The exact text a first start writes: the section header and fifteen keys in write order. The
// expected files of the other tests are edits of this text.
const std::string FirstStartFile = "[VComicState]\n"
                                   "VLibraries=0\n"
                                   "DefaultState=0\n"
                                   "DefaultView=0\n"
                                   "TwoPageMove=2\n"
                                   "Backcolor=#000000\n"
                                   "TwoPageDetectWide=1\n"
                                   "ThumbnailSize=150\n"
                                   "ReopenSession=1\n"
                                   "ShowPageNumber=0\n"
                                   "PageNumberLocation=1\n"
                                   "PageNumberColor=#006600\n"
                                   "ScaledZoom=2\n"
                                   "ShowFullPath=0\n"
                                   "ComicTaggerPath=\n"
                                   "AllowMagnification=1\n";

// The first-start file with other settings lines in place of the defaults.
std::string WithSettings(const std::string& replacements) {
  // Each line of replacements takes the place of the line with the same key. Every line must end
  // in a newline and name a key already present below the header. For example,
  // "ThumbnailSize=300\n" turns the line "ThumbnailSize=150" into "ThumbnailSize=300".
  std::string text = FirstStartFile;
  std::size_t start = 0;
  while (start < replacements.size()) {
    const std::size_t end = replacements.find('\n', start);
    const std::string line = replacements.substr(start, end - start);
    // The key keeps its "=", and the search below puts a newline before it, so only a whole key at
    // the start of a line matches.
    const std::string key = line.substr(0, line.find('=') + 1);
    const std::size_t at = text.find("\n" + key);
    // Replaces the old line up to, but not including, its newline.
    text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
    start = end + 1;
  }
  return text;
}

using LibraryList = std::vector<std::pair<std::string, std::string>>;

// What a save after the first start writes for `libraries` (name and folder, in byte order of
// the names).
std::string SavedFile(const LibraryList& libraries) {
  std::string text = FirstStartFile;
  // 12 is the length of "VLibraries=0". Entries are numbered from 0 in the given order, so the
  // caller must pass them already sorted by name bytes.
  text.replace(text.find("VLibraries=0"), 12, "VLibraries=" + std::to_string(libraries.size()));
  text += "[VLibraries]\n";
  for (std::size_t index = 0; index < libraries.size(); ++index) {
    const std::string number = std::to_string(index);
    text += "Name" + number + "=" + libraries[index].first + "\nPath" + number + "=" +
            libraries[index].second + "\n";
  }
  return text;
}

// Sixteen libraries of long folder names that SavedFile writes in `size` bytes.
LibraryList LibrariesSavedIn(std::size_t size) {
  // Names "Library 10" to "Library 25" all have two digits, so their byte order is their insertion
  // order and matches SavedFile's numbering. Folder letters run from 'k' (index 10) to 'z' (index
  // 25).
  LibraryList libraries;
  for (int index = 10; index < 26; ++index)
    libraries.emplace_back("Library " + std::to_string(index),
                           "/comics/" + std::string(size / 20, 'a' + index % 26));
  // Pads the last folder with 'z' until SavedFile's text is exactly size bytes. This needs the
  // unpadded text to be no longer than size.
  libraries.back().second.append(size - SavedFile(libraries).size(), 'z');
  return libraries;
}

class PersonalSettingsTest : public ::testing::Test {
protected:
  // WhatASaveWritesTheNextStartReads also calls this between its rounds to start each one afresh.
  void SetUp() override {
    QFile::remove(QString::fromStdString(file));
    QFile::remove(QString::fromStdString(backup));
    config.RestoreDefaults(true);
  }

  // Joins "name=path;" in the order GetLibraries yields, which the expected texts show sorted by
  // name.
  std::string Libraries() const {
    std::string text;
    for (const auto& [name, path] : config.GetLibraries())
      text += name + "=" + path + ";";
    return text;
  }

  Configuration& config = Configuration::Instance();
  const std::string file = (GetDataDirectory() + "Quorvanta.ini").toStdString();
  const std::string backup = file + ".bak";
  // Answers Ok to each box and records it for the whole test, so an unexpected box shows up in
  // Dialogs() instead of blocking.
  QuorvantaTest::ModalDialogWatcher watcher{{QMessageBox::Ok}};
};

TEST_F(PersonalSettingsTest, TheFirstStartWritesTheSixteenLinesOfTheDefaults) {
  LoadPersonalSettings();
  EXPECT_EQ(ReadFile(file), FirstStartFile);
  EXPECT_TRUE(watcher.Dialogs().empty());
}

// The golden file was written with every setting away from its default by the writer whose keys
// were literals: users' files must keep reading and be rewritten byte for byte.
TEST_F(PersonalSettingsTest, WritesEveryKeyByteForByteAndReadsItBack) {
  // Added in the order Comics, Alpha; the check after reloading shows them read back with Alpha
  // first.
  config.AddLibrary("Comics", "/comics/a b");
  config.AddLibrary("Alpha", "/alpha");
  config.SetDefaultState(3);
  config.SetDefaultView(1);
  config.SetTwoPageMove(1);
  config.SetBackcolor("#102030");
  config.SetTwoPageDetectWide(false);
  config.SetThumbnailSize(300);
  config.SetReopenSession(false);
  config.SetPageNumbering(true, 4, "#a0b0c0");
  config.SetScaledZoom(1.25);
  config.SetShowFullPath(true);
  config.SetComicTaggerPath("/opt/tagger/comictagger");
  config.SetAllowMagnification(false);
  SavePersonalSettings();
  const char* source = std::getenv("QUORVANTA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string golden =
      ReadFile(std::string(source) + "/tests/fixtures/settings/Quorvanta.ini");
  EXPECT_EQ(ReadFile(file), golden);

  // Reloading with the defaults in force must leave the file byte for byte as saved.
  config.RestoreDefaults(true);
  LoadPersonalSettings();
  EXPECT_TRUE(watcher.Dialogs().empty());
  EXPECT_EQ(ReadFile(file), golden);
  EXPECT_EQ(Libraries(), "Alpha=/alpha;Comics=/comics/a b;");
  EXPECT_EQ(config.GetDefaultState(), 3);
  EXPECT_EQ(config.GetDefaultView(), 1);
  EXPECT_EQ(config.GetTwoPageMove(), 1);
  EXPECT_EQ(config.GetBackcolor(), "#102030");
  EXPECT_FALSE(config.GetTwoPageDetectWide());
  EXPECT_EQ(config.GetThumbnailSize(), 300);
  EXPECT_FALSE(config.GetReopenSession());
  EXPECT_TRUE(config.GetShowPageNumber());
  EXPECT_EQ(config.GetPageNumberLocation(), 4);
  EXPECT_EQ(config.GetPageNumberColor(), "#a0b0c0");
  EXPECT_EQ(config.GetScaledZoom(), 1.25);
  EXPECT_TRUE(config.GetShowFullPath());
  EXPECT_EQ(config.GetComicTaggerPath(), "/opt/tagger/comictagger");
  EXPECT_FALSE(config.GetAllowMagnification());
}

// The count line is rewritten where it stands, and the new [VLibraries] section goes at the end of
// the file.
TEST_F(PersonalSettingsTest, TheFirstLibraryIsAppendedAndTheCountRewrittenInPlace) {
  LoadPersonalSettings();
  config.AddLibrary("Alpha", "/comics/alpha");
  SavePersonalSettings();
  std::string expected = FirstStartFile;
  expected.replace(expected.find("VLibraries=0"), 12, "VLibraries=1");
  expected += "[VLibraries]\nName0=Alpha\nPath0=/comics/alpha\n";
  EXPECT_EQ(ReadFile(file), expected);
}

// UserKey is inserted before [VLibraries], inside [VComicState], and is kept. Extra is appended
// inside [VLibraries], which the save rewrites, so it is dropped. After Beta is removed, the
// numbering closes the gap and runs 0 and 1.
TEST_F(PersonalSettingsTest, SavingRenumbersTheLibrariesAndDropsUnknownLibraryKeys) {
  config.AddLibrary("Gamma", "/g");
  config.AddLibrary("Beta", "/b");
  config.AddLibrary("Alpha", "/a");
  SavePersonalSettings();
  WriteFile(file, ReadFile(file) + "Extra=1\n");
  std::string text = ReadFile(file);
  text.insert(text.find("[VLibraries]"), "UserKey=kept\n");
  WriteFile(file, text);
  config.RemoveLibrary("Beta");
  SavePersonalSettings();
  const std::string saved = ReadFile(file);
  EXPECT_NE(saved.find("UserKey=kept\n"), std::string::npos);
  EXPECT_EQ(saved.find("Extra=1"), std::string::npos);
  EXPECT_EQ(saved.substr(saved.find("[VLibraries]")),
            "[VLibraries]\nName0=Alpha\nPath0=/a\nName1=Gamma\nPath1=/g\n");
}

// Upper-case letters sort before lower-case in byte order, so "alpha" comes last.
TEST_F(PersonalSettingsTest, LibrariesAreNumberedInByteOrderOfTheirNames) {
  config.AddLibrary("alpha", "/3");
  config.AddLibrary("Zeta", "/2");
  config.AddLibrary("Beta", "/1");
  SavePersonalSettings();
  const std::string saved = ReadFile(file);
  EXPECT_EQ(saved.substr(saved.find("[VLibraries]")), "[VLibraries]\nName0=Beta\nPath0=/1\n"
                                                      "Name1=Zeta\nPath1=/2\n"
                                                      "Name2=alpha\nPath2=/3\n");
}

TEST_F(PersonalSettingsTest, TheCountSaysHowManyEntriesAreRead) {
  struct Case {
    const char* count;
    const char* entries;
    const char* loaded;
  };
  // An entry loads when its index is below the count and both its name and path are non-empty. A
  // missing index is skipped ("3" loads A and C), and "2abc" counts as 2. Zero and negative counts
  // load nothing. "Name00" does not stand for index 0. Index 2147483646 loads under count
  // 2147483647, whether its lines come before or after index 0.
  const Case cases[] = {
      {"3", "Name0=A\nPath0=/a\nName2=C\nPath2=/c\n", "A=/a;C=/c;"},
      {"1", "Name0=A\nPath0=/a\nName1=B\nPath1=/b\n", "A=/a;"},
      {"2", "Name0=A\nPath0=\nName1=B\nPath1=/b\n", "B=/b;"},
      {"0", "Name0=A\nPath0=/a\n", ""},
      {"-5", "Name0=A\nPath0=/a\n", ""},
      {"2abc", "Name0=A\nPath0=/a\nName1=B\nPath1=/b\n", "A=/a;B=/b;"},
      {"2000000000", "Name0=A\nPath0=/a\nName1=B\nPath1=/b\n", "A=/a;B=/b;"},
      {"99999999999999999999", "Name00=X\nPath00=/x\nName1=B\nPath1=/b\n", "B=/b;"},
      {"2", "Name0=A\nPath0=/a\nName1=B\nPath1=/b\nName9223372036854775807=Z\n", "A=/a;B=/b;"},
      {"2147483647", "Name2147483646=b\nPath2147483646=/b\n", "b=/b;"},
      {"2147483647", "Path2147483646=/b\nName0=A\nPath0=/a\nName2147483646=b\n", "A=/a;b=/b;"},
  };
  for (const Case& c : cases) {
    config.RestoreDefaults(true);
    WriteFile(file, WithSettings(std::string("VLibraries=") + c.count + "\n") + "[VLibraries]\n" +
                        c.entries);
    LoadPersonalSettings(); // how long such a load takes: the benchmark "settings load"
    EXPECT_EQ(Libraries(), c.loaded) << "count " << c.count;
  }
  EXPECT_TRUE(watcher.Dialogs().empty());
}

// Each value failing its rule keeps its default while the others still load. Here DefaultView 2,
// DefaultState 4, TwoPageMove 0, ThumbnailSize 74, ScaledZoom 4.5 and Backcolor "black" are
// refused. PageNumberColor "red", location 7 and the path are taken. Lines without "=", comments
// and other sections survive the rewrite.
TEST_F(PersonalSettingsTest, ValuesOutsideTheirRuleAreIgnoredOneByOne) {
  // Set beforehand, so the false after loading shows that "yes" was read and not skipped.
  config.SetShowFullPath(true);
  WriteFile(file, WithSettings("DefaultView=2\nDefaultState=4\nTwoPageMove=0\n"
                               "ThumbnailSize=74\nScaledZoom=4.5\nBackcolor=black\n"
                               "ShowFullPath=yes\nPageNumberColor=red\nPageNumberLocation=7\n"
                               "ComicTaggerPath=/opt/tagger\nAllowMagnification=0\n") +
                      "junk line without equal sign\n; a comment\n[Other]\nkey=value\n");
  LoadPersonalSettings();
  EXPECT_EQ(config.GetDefaultView(), 0);
  EXPECT_EQ(config.GetDefaultState(), 0);
  EXPECT_EQ(config.GetTwoPageMove(), 2);
  EXPECT_EQ(config.GetThumbnailSize(), 150);
  EXPECT_EQ(config.GetScaledZoom(), 2.0);
  EXPECT_EQ(config.GetBackcolor(), "#000000");
  EXPECT_FALSE(config.GetShowFullPath()) << "\"yes\" has no leading number";
  EXPECT_EQ(config.GetPageNumberColor(), "red");
  EXPECT_EQ(config.GetPageNumberLocation(), 7);
  EXPECT_EQ(config.GetComicTaggerPath(), "/opt/tagger");
  EXPECT_FALSE(config.GetAllowMagnification());
  EXPECT_TRUE(watcher.Dialogs().empty());
  const std::string saved = ReadFile(file);
  EXPECT_NE(saved.find("junk line without equal sign\n; a comment\n[Other]\nkey=value\n"),
            std::string::npos);
}

// ShowFullPath=2 reads as true, and 1.5 is written back as "1.5".
TEST_F(PersonalSettingsTest, AcceptedValuesAreRead) {
  WriteFile(file, WithSettings("DefaultView=1\nDefaultState=3\nTwoPageMove=1\n"
                               "ThumbnailSize=600\nScaledZoom=1.5\nBackcolor=#102030\n"
                               "ShowFullPath=2\nShowPageNumber=1\nTwoPageDetectWide=0\n"
                               "ReopenSession=0\n"));
  LoadPersonalSettings();
  EXPECT_EQ(config.GetDefaultView(), 1);
  EXPECT_EQ(config.GetDefaultState(), 3);
  EXPECT_EQ(config.GetTwoPageMove(), 1);
  EXPECT_EQ(config.GetThumbnailSize(), 600);
  EXPECT_EQ(config.GetScaledZoom(), 1.5);
  EXPECT_EQ(config.GetBackcolor(), "#102030");
  EXPECT_TRUE(config.GetShowFullPath());
  EXPECT_TRUE(config.GetShowPageNumber());
  EXPECT_FALSE(config.GetTwoPageDetectWide());
  EXPECT_FALSE(config.GetReopenSession());
  EXPECT_NE(ReadFile(file).find("ScaledZoom=1.5\n"), std::string::npos);
}

// Without the count line nothing is taken, not even ThumbnailSize=300. The rewrite keeps the
// file's own lines in place with the default values and appends the missing keys after them. rfind
// with position 0 checks only the start of the file.
TEST_F(PersonalSettingsTest, AFileWithoutTheLibraryCountLoadsNothing) {
  WriteFile(file, "[VComicState]\nThumbnailSize=300\n");
  LoadPersonalSettings();
  EXPECT_EQ(config.GetThumbnailSize(), 150);
  EXPECT_TRUE(watcher.Dialogs().empty());
  const std::string saved = ReadFile(file);
  EXPECT_EQ(saved.rfind("[VComicState]\nThumbnailSize=150\nVLibraries=0\n", 0), 0u) << saved;
}

// "Comics" and "comics" differ only in case and count as duplicates. The original goes to the
// backup unchanged, and the rewrite keeps the leading comment line and leaves an empty
// [VLibraries] section.
TEST_F(PersonalSettingsTest, DuplicateLibrariesAreReportedKeptAndReplacedByTheDefaults) {
  const std::string original = "; my settings\n" +
                               WithSettings("VLibraries=2\nThumbnailSize=300\n") +
                               "[VLibraries]\nName0=Comics\nPath0=/a\nName1=comics\nPath1=/b\n";
  WriteFile(file, original);
  LoadPersonalSettings();
  ASSERT_EQ(watcher.Dialogs().size(), 1u);
  const auto& box = watcher.Dialogs()[0];
  EXPECT_EQ(box.title, "Load");
  EXPECT_EQ(box.text, "Failed to load personal settings. Using defaults.");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons, QMessageBox::Ok);
  EXPECT_TRUE(config.GetLibraries().empty());
  EXPECT_EQ(ReadFile(backup), original);
  EXPECT_EQ(ReadFile(file), "; my settings\n" + FirstStartFile + "[VLibraries]\n");
}

TEST_F(PersonalSettingsTest, ARejectedFileThatCannotBeKeptIsNotWrittenOver) {
  const std::string original =
      WithSettings("VLibraries=2\n") + "[VLibraries]\nName0=A\nPath0=/a\nName1=a\nPath1=/b\n";
  WriteFile(file, original);
  const QString blocked = QString::fromStdString(backup);
  // A non-empty directory at the backup path means the backup cannot be written, so the load must
  // leave the rejected file as it is.
  ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
  LoadPersonalSettings();
  EXPECT_EQ(watcher.Titles(), QStringList{"Load"});
  EXPECT_TRUE(config.GetLibraries().empty()) << "the defaults are in force";
  EXPECT_EQ(ReadFile(file), original);
  // Removed so the next test's SetUp can delete the backup path.
  QDir(blocked).removeRecursively();
}

TEST_F(PersonalSettingsTest, AnUnreadableFileIsReportedKeptAndReplaced) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  WriteFile(file, WithSettings("ThumbnailSize=300\n"));
  // Mode 0 makes the file unreadable for the load.
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  LoadPersonalSettings();
  EXPECT_EQ(watcher.Titles(), QStringList{"Load"});
  EXPECT_EQ(ReadFile(file), FirstStartFile);
  // Made readable first, since the backup may keep the mode 0 of the file it came from.
  chmod(backup.c_str(), 0600);
  EXPECT_EQ(ReadFile(backup), WithSettings("ThumbnailSize=300\n"));
}

// The file turns unreadable only after the load, so the save, not the load, must keep the old
// text, with the user's note, as the backup before writing the defaults.
TEST_F(PersonalSettingsTest, AFileThatTurnedUnreadableIsKeptBeforeTheNextSave) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  LoadPersonalSettings();
  const std::string original = FirstStartFile + "; my note\n";
  WriteFile(file, original);
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  SavePersonalSettings();
  EXPECT_TRUE(watcher.Dialogs().empty());
  EXPECT_EQ(ReadFile(file), FirstStartFile);
  chmod(backup.c_str(), 0600);
  EXPECT_EQ(ReadFile(backup), original);
}

TEST_F(PersonalSettingsTest, AFifoInPlaceOfTheFileIsReportedMovedAsideAndReplaced) {
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  // Set up before the load, because opening a FIFO for reading can block until a writer opens it.
  QuorvantaTest::FifoWatchdog watchdog({file, backup});
  LoadPersonalSettings();
  EXPECT_FALSE(watchdog.Finish());
  EXPECT_EQ(watcher.Titles(), QStringList{"Load"});
  EXPECT_EQ(ReadFile(file), FirstStartFile);
  struct stat kept {};
  // lstat examines the backup path itself, so a FIFO there shows the file was renamed, not read
  // and copied.
  ASSERT_EQ(lstat(backup.c_str(), &kept), 0);
  EXPECT_TRUE(S_ISFIFO(kept.st_mode)) << "moved aside, not copied";
}

// A sparse file just over the bound: refused unread, and kept by a rename (the same inode), never
// by a copy.
TEST_F(PersonalSettingsTest, AFileOverTheBoundIsReportedRenamedAsideAndReplaced) {
  WriteFile(file, "");
  // truncate extends the empty file without writing data, one byte past the load's bound.
  ASSERT_EQ(truncate(file.c_str(), Quorvanta::IniFile::MaxFileSize + 1), 0);
  struct stat original {};
  ASSERT_EQ(stat(file.c_str(), &original), 0);
  LoadPersonalSettings();
  EXPECT_EQ(watcher.Titles(), QStringList{"Load"});
  EXPECT_EQ(ReadFile(file), FirstStartFile);
  struct stat kept {};
  ASSERT_EQ(stat(backup.c_str(), &kept), 0);
  // The same inode number shows that the file was renamed to the backup.
  EXPECT_EQ(kept.st_ino, original.st_ino);
  EXPECT_EQ(kept.st_size, Quorvanta::IniFile::MaxFileSize + 1);
}

TEST_F(PersonalSettingsTest, AFailedSaveIsReportedAndLeavesTheFileAsItWas) {
  LoadPersonalSettings();
  config.AddLibrary("Comics", "/comics");
  {
    // The limit lasts until the end of the block. The first-start file plus 10 bytes cannot hold
    // the added [VLibraries] section, so this save fails.
    const QuorvantaTest::FileSizeLimit fullDisk(FirstStartFile.size() + 10);
    SavePersonalSettings();
  }
  ASSERT_EQ(watcher.Dialogs().size(), 1u);
  EXPECT_EQ(watcher.Dialogs()[0].title, "Save");
  EXPECT_EQ(watcher.Dialogs()[0].text,
            "Failed to save personal settings. Continuing without saving.");
  EXPECT_EQ(watcher.Dialogs()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.Dialogs()[0].buttons, QMessageBox::Ok);
  EXPECT_EQ(ReadFile(file), FirstStartFile);
  EXPECT_EQ(config.GetLibraries().size(), 1u) << "the running program keeps its settings";
  // With the limit lifted, the same save succeeds and shows no second box.
  SavePersonalSettings();
  EXPECT_EQ(watcher.Dialogs().size(), 1u);
  EXPECT_NE(ReadFile(file).find("Name0=Comics\n"), std::string::npos);
}

// A save writes only what the next start reads: a file of the load's bound is written and read
// back; one byte more is not written, and the next start reads the old file.
TEST_F(PersonalSettingsTest, WhatASaveWritesTheNextStartReads) {
  // The three sizes are one below, at and one over the bound. Only a save of at most bound bytes
  // is written, and a refused one leaves the first-start file for the next load.
  const auto bound = static_cast<std::size_t>(Quorvanta::IniFile::MaxFileSize);
  for (const std::size_t size : {bound - 1, bound, bound + 1}) {
    SCOPED_TRACE(size);
    // SetUp and Clear give each size a missing file, the defaults and an empty box list.
    SetUp();
    watcher.Clear();
    LoadPersonalSettings(); // the first start
    const LibraryList libraries = LibrariesSavedIn(size);
    for (const auto& [name, folder] : libraries)
      config.AddLibrary(name.c_str(), folder.c_str());
    SavePersonalSettings();
    const bool fits = size <= bound;
    const std::string kept = fits ? SavedFile(libraries) : FirstStartFile;
    EXPECT_EQ(watcher.Titles(), fits ? QStringList{} : QStringList{"Save"});
    EXPECT_TRUE(ReadFile(file) == kept);
    EXPECT_EQ(config.GetLibraries().size(), libraries.size()) << "kept while the program runs";

    // Resets the settings as a new start would, so the load below shows what the file alone gives.
    config.RestoreDefaults(true);
    watcher.Clear();
    LoadPersonalSettings(); // the next start
    EXPECT_EQ(watcher.Titles(), QStringList{});
    EXPECT_EQ(config.GetLibraries().size(), fits ? libraries.size() : 0u);
    EXPECT_TRUE(ReadFile(file) == kept);
  }
}

// Values may hold "=": a library folder with an equal sign is saved and read back.
TEST_F(PersonalSettingsTest, PathsWithAnEqualSignAndOuterBlanksComeBackUnchanged) {
  // Values are split at the first "=", so "a=b" and "x=y" come back whole. The name " Spaced "
  // keeps its blanks, and a space sorts before letters, so it is listed first.
  config.AddLibrary("Odd", "/comics/a=b");
  config.AddLibrary(" Spaced ", "/comics/\"quoted\"");
  config.SetComicTaggerPath("/opt/x=y/comictagger");
  SavePersonalSettings();
  config.RestoreDefaults(true);
  LoadPersonalSettings();
  EXPECT_TRUE(watcher.Dialogs().empty());
  EXPECT_EQ(Libraries(), " Spaced =/comics/\"quoted\";Odd=/comics/a=b;");
  EXPECT_EQ(config.GetComicTaggerPath(), "/opt/x=y/comictagger");
}

} // namespace
