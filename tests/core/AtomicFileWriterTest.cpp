/*
 * Checks that AtomicFileWriter replaces a file only once all of its bytes are written. Data can go
 * through a writer's Write calls followed by Commit, or through the static WriteFile in one call.
 * On success the target holds the new bytes and keeps its mode. On a dropped writer, a full disk,
 * or a missing, directory, read-only or locked target, the old contents stay and no temporary file
 * is left behind. RemoveStaleTemporaryFiles must delete only regular files named like a writer's
 * temporary file whose embedded process id belongs to a process that has ended.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/AtomicFileWriter.h"
#include "tests/support/core/ChildCase.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TestSupport.h"

using Quorvanta::AtomicFileWriter;
using QuorvantaTest::ReadFile;
using QuorvantaTest::TempDir;
using QuorvantaTest::WriteFile;

namespace {

// Names in the folder, so that a test sees a temporary file left behind.
size_t EntryCount(const std::string& folder) {
  // The count includes hidden names, so a leftover dot-prefixed temporary file raises it above
  // one.
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++count;
  return count;
}

TEST(AtomicFileWriterTest, WritesNewFileInPieces) {
  TempDir dir;
  AtomicFileWriter writer(dir.File("list.txt"));
  ASSERT_TRUE(writer.IsOpen());
  writer.Write("one\r\n");
  // An empty piece adds nothing, and an embedded NUL is kept because pieces are taken by length.
  // "\r\n" is not translated, so the file holds 5 + 3 = 8 bytes.
  writer.Write("");
  writer.Write(std::string("t\0o", 3));
  EXPECT_TRUE(writer.Commit());
  EXPECT_EQ(ReadFile(dir.File("list.txt")), std::string("one\r\nt\0o", 8));
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFileWriterTest, ReplacesContentsAndKeepsPermissions) {
  TempDir dir;
  const std::string path = dir.File("Quorvanta.ini");
  WriteFile(path, "old contents that are longer");
  // The mode is changed from the default first, so the check below shows that the replacement
  // carries the old mode over.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  EXPECT_TRUE(AtomicFileWriter::WriteFile(path, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFileWriterTest, DroppedWriterLeavesOldFile) {
  TempDir dir;
  const std::string path = dir.File("a.xml");
  WriteFile(path, "old");
  {
    // The writer is destroyed without Commit, which must discard what it was given.
    AtomicFileWriter writer(path);
    writer.Write("new");
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFileWriterTest, FullDiskLeavesOldFile) {
  TempDir dir;
  const std::string path = dir.File("a.xml");
  WriteFile(path, "old");
  bool committed = true;
  {
    // The limit holds only inside this block, so the 4096-byte write fails partway and the reads
    // after the block are not limited.
    QuorvantaTest::FileSizeLimit limit(64);
    committed = AtomicFileWriter::WriteFile(path, std::string(4096, 'x'));
  }
  EXPECT_FALSE(committed);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFileWriterTest, UnwritableTargetsFail) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_FALSE(AtomicFileWriter::WriteFile(dir.File("missing/a.txt"), "x"));
  // A directory as the target fails and is left as a directory.
  EXPECT_FALSE(AtomicFileWriter::WriteFile(dir.File("folder"), "x"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
  // A writer whose temporary file could not be created reports not open, and Commit on it returns
  // false.
  AtomicFileWriter unopened(dir.File("missing/b.txt"));
  EXPECT_FALSE(unopened.IsOpen());
  EXPECT_FALSE(unopened.Commit());
}

TEST(AtomicFileWriterTest, ReadOnlyFolderFails) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  TempDir dir;
  const std::string folder = dir.File("locked");
  std::filesystem::create_directory(folder);
  WriteFile(folder + "/a.txt", "old");
  // Mode 0555 forbids creating a temporary file beside the target, so the write fails even though
  // the file itself is writable.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  EXPECT_FALSE(AtomicFileWriter::WriteFile(folder + "/a.txt", "new"));
  // Write access is restored so the reads below and the folder's removal work.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadFile(folder + "/a.txt"), "old");
}

TEST(AtomicFileWriterTest, ReadOnlyFileIsNotReplaced) {
  if (QuorvantaTest::HandedToUnprivilegedUser())
    return;
  TempDir dir;
  const std::string path = dir.File("a.txt");
  WriteFile(path, "old");
  // A read-only target is not replaced, even though the folder would allow a rename over it.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(AtomicFileWriter::WriteFile(path, "new"));
  EXPECT_EQ(ReadFile(path), "old");
}

// The id of a process that has just ended.
pid_t EndedProcess() {
  // The child exits at once with _exit, which skips the handlers and buffered output it shares
  // with the test process. waitpid reaps the child, so its id names no running process afterwards.
  const pid_t child = fork();
  if (child == 0)
    _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(AtomicFileWriterTest, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
  TempDir dir;
  const std::string ended = std::to_string(EndedProcess());
  // The parent process and this process are both alive while the test runs, so their ids must
  // protect their files.
  const std::string running = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  // The name shape is ".", a base name, ".", a process id, "-", a number and ".tmp". Only the
  // first two cases have every part present and an ended id. Each of the others lacks a part or
  // adds to one: no leading dot, an extra suffix, no base, no number, a letter after the id, no
  // id, or no pattern at all.
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {".Quorvanta.ini." + ended + "-0.tmp", true},
      {".Bookmarks.xml." + ended + "-17.tmp", true},
      {".a." + running + "-0.tmp", false},
      {".a." + own + "-0.tmp", false},
      {"Quorvanta.ini." + ended + "-0.tmp", false},
      {".Quorvanta.ini." + ended + "-0.tmp.bak", false},
      {"." + ended + "-0.tmp", false},
      {".a." + ended + "-.tmp", false},
      {".a." + ended + "x-0.tmp", false},
      {".a.-0.tmp", false},
      {"Quorvanta.ini", false},
  };
  for (const Case& c : cases)
    WriteFile(dir.File(c.name), "partial");
  const std::string link = ".link." + ended + "-0.tmp";
  const std::string folder = ".folder." + ended + "-0.tmp";
  // A symlink and a directory with matching names must survive, which is why the count removed is
  // 2 and not 4.
  ASSERT_EQ(symlink("Quorvanta.ini", dir.File(link).c_str()), 0);
  ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0700), 0);

  EXPECT_EQ(AtomicFileWriter::RemoveStaleTemporaryFiles(dir.Path()), 2);
  for (const Case& c : cases)
    EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link)));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File(folder)));
  // A missing folder yields 0 removals instead of an error.
  EXPECT_EQ(AtomicFileWriter::RemoveStaleTemporaryFiles(dir.File("missing")), 0);
}

} // namespace
