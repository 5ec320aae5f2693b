/*
 * Exercises the FileUtilities helpers on real files in a temporary folder: extension parsing,
 * UTF-8 path opening, capped whole-file reads, the regular-file-only opener, directory listing and
 * exact path comparison. Failures are checked both by return value and by the text of
 * FileException, captured through Message. Large files are made sparse with resize_file, so sizes
 * past MaxEntrySize cost almost no disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileException.h"
#include "core/FileUtilities.h"
#include "tests/support/core/ChildCase.h"
#include "tests/support/core/TestSupport.h"

using namespace Quorvanta;
using QuorvantaTest::TempDir;
using QuorvantaTest::WriteFile;

namespace {

// Returns the text of the FileException the call throws, or "no exception" when it returns
// normally; any other exception type escapes and fails the test.
std::string Message(const std::function<void()>& call) {
  try {
    call();
  } catch (const FileException& e) {
    return e.what();
  }
  return "no exception";
}

std::vector<DirectoryEntry> Listing(const std::string& path) {
  std::vector<DirectoryEntry> entries;
  ListDirectory(path.c_str(), entries);
  // The order ListDirectory gives is not relied on, so entries are sorted by name before tests
  // index them.
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

void SetModified(const std::string& path, time_t seconds, long nanoseconds) {
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  // Sets access and modification time to the same instant; ASSERT here only leaves this helper,
  // not the calling test.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

TEST(FileUtilitiesTest, GetFileExtension) {
  // The extension is the text after the last dot, lower-cased, with no regard for path separators:
  // "D:\my.folder\file" gives "folder\file". No dot or a trailing dot gives an empty string.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"page.JPG", "jpg"},
      {"archive.tar.gz", "gz"},
      {"noextension", ""},
      {"", ""},
      {"ends.with.", ""},
      {"D:\\my.folder\\file", "folder\\file"},
      {"/my.folder/file", "folder/file"},
  };
  for (const auto& [path, extension] : cases)
    EXPECT_EQ(GetFileExtension(path), extension) << path;
  EXPECT_EQ(GetImageExtensions(),
            (std::list<std::string>{"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff"}));
  EXPECT_TRUE(IsImageExtension("tiff"));
  // IsImageExtension matches exactly, so an upper-case extension must be lower-cased first, as
  // GetFileExtension does.
  EXPECT_FALSE(IsImageExtension("JPG"));
}

TEST(FileUtilitiesTest, OpenersTakeUtf8PathsAndReportFailureByResult) {
  TempDir dir;
  const std::string path = dir.File("\xE6\x97\xA5\xE6\x9C\xAC.txt");
  FILE* file = OpenFileUtf8(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("hello", file);
  std::fclose(file);
  EXPECT_EQ(OpenFileUtf8(dir.File("missing").c_str(), "rb"), nullptr);
  EXPECT_EQ(OpenFileUtf8(dir.Path().c_str(), "rb"), nullptr) << "a folder";

  std::string content;
  ASSERT_TRUE(ReadWholeFile(path.c_str(), content));
  EXPECT_EQ(content, "hello");
  EXPECT_FALSE(ReadWholeFile(dir.File("no/such").c_str(), content));
  // A failed read leaves the output empty rather than holding earlier text.
  EXPECT_TRUE(content.empty());
}

// Sizes come from sparse files: nothing over a limit is read, so none is written in full.
TEST(FileUtilitiesTest, ReadWholeFileRefusesAFileOverItsLimitBeforeReadingIt) {
  TempDir dir;
  WriteFile(dir.File("five"), "hello");
  const std::string large = dir.File("large");
  WriteFile(large, "");
  std::filesystem::resize_file(large, MaxEntrySize + 1);
  const struct {
    std::string path;
    std::int64_t limit;
    bool read;
  } cases[] = {{dir.File("five"), 5, true},
               {dir.File("five"), 4, false},
               {dir.File("five"), -1, false},
               {large, MaxEntrySize, false},
               {large, MaxEntrySize + 2, false}};
  for (const auto& c : cases) {
    std::string content = "old";
    // The third argument is a byte limit. Five bytes pass with limit 5 and fail with limit 4, and
    // a negative limit refuses even this small file. The large file fails even with limit
    // MaxEntrySize + 2, so a limit cannot lift reads past MaxEntrySize.
    EXPECT_EQ(ReadWholeFile(c.path.c_str(), content, c.limit), c.read) << c.path << " " << c.limit;
    // Every refusal clears content instead of keeping "old".
    EXPECT_EQ(content, c.read ? "hello" : "") << c.path << " " << c.limit;
  }
  std::string content;
  // With no limit given, MaxEntrySize applies.
  EXPECT_FALSE(ReadWholeFile(large.c_str(), content)) << "the entry cap is the default";
}

TEST(FileUtilitiesTest, OpenRegularFileRefusesWhatIsNotARegularFileAndLeavesNothingOpen) {
  TempDir dir;
  WriteFile(dir.File("page.png"), "x");
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const int regular = OpenRegularFile(dir.File("page.png").c_str(), O_RDONLY);
  ASSERT_GE(regular, 0);
  EXPECT_EQ(fcntl(regular, F_GETFL) & O_NONBLOCK, 0) << "blocking again";
  // Close-on-exec keeps the descriptor from being inherited by programs started later.
  EXPECT_NE(fcntl(regular, F_GETFD) & FD_CLOEXEC, 0);
  close(regular);
  const struct {
    std::string path;
    int error;
  } refused[] = {{dir.File("fifo"), EINVAL},
                 {dir.Path(), EISDIR},
                 {"/dev/null", EINVAL},
                 {dir.File("missing"), ENOENT}};
  for (const auto& [path, error] : refused) {
    // errno is cleared first so a stale value cannot pass the check. A FIFO and /dev/null give
    // EINVAL, a folder EISDIR, and a missing path ENOENT.
    errno = 0;
    EXPECT_EQ(OpenRegularFile(path.c_str(), O_RDONLY), -1) << path;
    EXPECT_EQ(errno, error) << path;
  }
  // Each refusal closed its descriptor: the next one opened is the lowest free number again.
  const int probe = open("/dev/null", O_RDONLY);
  close(probe);
  EXPECT_EQ(OpenRegularFile(dir.File("page.png").c_str(), O_RDONLY), probe);
}

TEST(FileUtilitiesTest, ReadFileContentsReadsRegularFilesUpToTheCap) {
  TempDir dir;
  // The bytes include a NUL, so the comparison builds the string from Size rather than from string
  // length.
  const std::string bytes("\x89PNG\0\r\n", 7);
  WriteFile(dir.File("page.png"), bytes);
  VByteArray out;
  ReadFileContents(dir.File("page.png").c_str(), out);
  EXPECT_EQ(std::string(out.Data(), out.Size()), bytes);

  // A sparse file just over the cap: refused before any buffer is allocated.
  const std::string large = dir.File("large.png");
  WriteFile(large, "");
  std::filesystem::resize_file(large, MaxEntrySize + 1);
  const std::vector<std::string> refused = {dir.File("missing.png"), dir.Path(), large};
  for (const std::string& path : refused) {
    // Filling out with three bytes first shows that each failure empties it. A missing file, a
    // folder and an oversized file all give the same message.
    out.Resize(3, 'x');
    EXPECT_EQ(Message([&] { ReadFileContents(path.c_str(), out); }),
              "The file could not be opened.")
        << path;
    EXPECT_EQ(out.Size(), 0) << path;
  }
}

TEST(FileUtilitiesTest, ListDirectoryGivesAbsoluteEntriesAndFollowsLinks) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("sub/inner"));
  WriteFile(dir.File("sub/a.cbz"), "a");
  WriteFile(dir.File("sub/bad\xFFname.cbz"), "b");
  std::filesystem::create_symlink("inner", dir.File("sub/linked"));
  std::filesystem::create_symlink("nowhere", dir.File("sub/broken"));
  SetModified(dir.File("sub/a.cbz"), 0, 0);
  // A time with nanoseconds shows that modified keeps whole seconds: 1700000000.999999999 reads
  // back as 1700000000.
  SetModified(dir.File("sub/inner"), 1700000000, 999999999);

  // Relative and unnormalised input still gives absolute, normalised paths.
  const std::string root = std::filesystem::current_path().string();
  const std::string relative = std::filesystem::relative(dir.File("sub/inner/../"), root).string();
  const std::vector<DirectoryEntry> entries = Listing(relative);
  const std::string folder = std::filesystem::absolute(dir.File("sub")).lexically_normal();
  // Four entries: the file whose name holds byte 0xFF, which is never valid UTF-8, is left out.
  ASSERT_EQ(entries.size(), 4u);
  const std::vector<std::tuple<std::string, bool>> expected = {
      {"a.cbz", true}, {"broken", true}, {"inner", false}, {"linked", false}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, std::get<0>(expected[i]));
    EXPECT_EQ(entries[i].path, folder + "/" + entries[i].name);
    EXPECT_EQ(entries[i].isFile, std::get<1>(expected[i])) << entries[i].name;
  }
  EXPECT_EQ(entries[0].modified, 0);
  EXPECT_EQ(entries[2].modified, 1700000000);
}

TEST(FileUtilitiesTest, IsSamePathComparesBytesExactly) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"/comics/Book 001.cbz", "/comics/Book 001.cbz", true},
      {"/comics/Book 001.cbz", "/comics/BOOK 001.cbz", false},
      {"/comics/Zo\xc3\xab.cbz", "/comics/ZO\xc3\x8b.cbz", false},
      {"/comics/a.cbz", "/comics//a.cbz", false}, // no normalising
      {"/comics/a.cbz", "/comics/a.cbz ", false},
      {"", "", true},
  };
  // Paths compare as raw bytes, so letter case, accented case, doubled slashes and a trailing
  // space all make a difference. Two empty strings are equal.
  for (const auto& c : cases)
    EXPECT_EQ(IsSamePath(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST(FileUtilitiesTest, ListDirectoryFailures) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  TempDir dir;
  std::filesystem::create_directories(dir.File("empty"));
  EXPECT_TRUE(Listing(dir.File("empty")).empty());
  WriteFile(dir.File("file"), "x");
  // A missing path and a plain file both give the same message as a missing folder.
  for (const std::string& path : {dir.File("missing"), dir.File("file")}) {
    std::vector<DirectoryEntry> out;
    EXPECT_EQ(Message([&] { ListDirectory(path.c_str(), out); }), "The directory was not found.");
  }
  std::filesystem::create_directories(dir.File("locked"));
  // Mode 0 removes read and search permission, so the folder cannot be listed, and that too is
  // reported as not found.
  chmod(dir.File("locked").c_str(), 0);
  std::vector<DirectoryEntry> out;
  EXPECT_EQ(Message([&] { ListDirectory(dir.File("locked").c_str(), out); }),
            "The directory was not found.");
}
