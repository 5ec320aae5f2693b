/*
 * Checks WriteComicList against exact bytes. Each group is written as its name, a line of equals
 * signs, its entries one per line and a blank line, all ended with CR LF. Groups come in byte
 * order of their names. It also checks that a write which cannot open its target, or which
 * outgrows a file size limit, throws FileException and leaves the earlier file in place.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/ComicListWriter.h"
#include "core/FileException.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TestSupport.h"

using Quorvanta::WriteComicList;
using QuorvantaTest::ReadFile;
using QuorvantaTest::TempDir;

namespace {

using Groups = std::map<std::string, std::vector<std::string>>;

TEST(ComicListWriterTest, WritesGroupsInByteOrderWithCrLf) {
  const struct {
    const char* name;
    Groups groups;
    std::string bytes;
  } cases[] = {
      {"two groups",
       {{"Zeta", {"X"}}, {"Alpha", {}}},
       "Alpha\r\n=======================\r\n\r\n"
       "Zeta\r\n=======================\r\nX\r\n\r\n"},
      {"byte-wise order and UTF-8 kept",
       {{"\xC3\x89t\xC3\xA9", {"Saga/Saga #1"}}, {"a", {"1", "2"}}, {"B", {}}},
       "B\r\n=======================\r\n\r\n"
       "a\r\n=======================\r\n1\r\n2\r\n\r\n"
       "\xC3\x89t\xC3\xA9\r\n=======================\r\nSaga/Saga #1\r\n\r\n"},
      {"no groups", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The old text in the file shows the writer replaces it rather than appending. With no groups
    // the result is empty, not the old text.
    QuorvantaTest::WriteFile(dir.File("list.txt"), "previous contents");
    WriteComicList(c.groups, dir.File("list.txt").c_str());
    EXPECT_EQ(ReadFile(dir.File("list.txt")), c.bytes);
  }
}

TEST(ComicListWriterTest, FailedWriteThrowsAndKeepsOldFile) {
  TempDir dir;
  // 500 entries of 13 characters plus CR LF come to 7500 bytes, well over the 1024-byte limit set
  // below, so the second write cannot finish.
  const Groups groups = {{"Library", std::vector<std::string>(500, "Batman V2 #12")}};
  try {
    WriteComicList(groups, dir.File("missing/list.txt").c_str());
    ADD_FAILURE() << "no exception";
  } catch (const Quorvanta::FileException& error) {
    EXPECT_STREQ(error.what(), "The file could not be opened for write.");
  }
  QuorvantaTest::WriteFile(dir.File("list.txt"), "old");
  {
    QuorvantaTest::FileSizeLimit limit(1024);
    EXPECT_THROW(WriteComicList(groups, dir.File("list.txt").c_str()), Quorvanta::FileException);
  }
  // Reading "old" back shows that the failed write left the target as it was.
  EXPECT_EQ(ReadFile(dir.File("list.txt")), "old");
}

} // namespace
