/*
 * Exercises the zip reader behind .cbz comics: each test builds an archive on disk with
 * ZipBuilder, opens it with CbzComicFile, then checks the listed entry names and the bytes
 * ReadEntryText returns. Lookups go by name with ASCII case folded. A missing name or a failed
 * read surfaces through Outcome as the container's error text, whose trailing number is the error
 * code; a name not found gives #0. The table test hands damaged inputs to CheckBadInput, and the
 * last tests cover zip64 end records, both ones BuildZip must write and ones AddZip64EndRecords
 * splices in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include <minizip/unzip.h>

#include "core/CbzComicFile.h"
#include "core/FileFormatMinizipException.h"
#include "core/FileUtilities.h"
#include "tests/support/core/Rar4Builder.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"

using namespace Quorvanta;
using namespace QuorvantaTest;

namespace {

using Names = std::list<std::string>;

} // namespace

TEST(CbzComicFileTest, ListsWholeNamesInDirectoryOrderAndReadsStoredAndDeflated) {
  TempDir dir;
  const std::string path = dir.File("comic.cbz");
  // A name of 296 letters plus .jpg checks that long names are listed and looked up in full.
  const std::string longName = std::string(296, 'n') + ".jpg"; // 300 bytes
  // Twenty thousand repeated bytes compress well, so the deflated entry is far smaller in the
  // archive than its text and the read must inflate all of it.
  const std::string text(20000, 'a');
  // The archive mixes a stored page, a folder entry, a deflated entry under a non-ASCII name, the
  // long name and an empty file.
  BuildZip(path, {{"page02.jpg", "stored page"},
                  {"Folder/", ""},
                  {"Folder/caf\xC3\xA9.png", text, ZipMethod::Deflated},
                  {longName, "long"},
                  {"empty.txt", ""}});
  const CbzComicFile comic(path.c_str());
  EXPECT_EQ(comic.GetFormat(), 0);
  // Entries come back in the archive's own order, not sorted, and the folder entry is listed like
  // any file.
  EXPECT_EQ(comic.GetEntries(),
            (Names{"page02.jpg", "Folder/", "Folder/caf\xC3\xA9.png", longName, "empty.txt"}));
  EXPECT_EQ(ReadEntryText(comic, "page02.jpg"), "stored page");
  // The lookup name differs from the stored one only in ASCII letters; its non-ASCII bytes match
  // exactly, so the folded compare still finds the entry.
  EXPECT_EQ(ReadEntryText(comic, "FOLDER/CAF\xC3\xA9.PNG"), text);
  EXPECT_EQ(ReadEntryText(comic, longName), "long");
  // An empty entry reads as an empty string rather than failing.
  EXPECT_EQ(ReadEntryText(comic, "empty.txt"), "");
}

TEST(CbzComicFileTest, LookupFoldsAsciiCaseAndTakesTheFirstMatch) {
  TempDir dir;
  const std::string path = dir.File("comic.cbz");
  // The first two names are equal once ASCII case is folded, so one lookup name matches both.
  BuildZip(path, {{"page01.jpg", "lower"}, {"PAGE01.jpg", "upper"}, {"\xC3\xA9.jpg", "e"}});
  const CbzComicFile comic(path.c_str());
  EXPECT_EQ(ReadEntryText(comic, "Page01.JPG"), "lower");
  // Even an exact byte match for the second entry returns the first, so lookup stops at the first
  // folded match in archive order and does not prefer an exact one.
  EXPECT_EQ(ReadEntryText(comic, "PAGE01.jpg"), "lower");
  // Only ASCII letters are folded: E acute is not e acute.
  EXPECT_EQ(Outcome([&] { return ReadEntryText(comic, "\xC3\x89.jpg"); }),
            "The file could not be read. #0");
  // A prefix of an existing name does not match: names are compared whole.
  EXPECT_EQ(Outcome([&] { return ReadEntryText(comic, "page01.jp"); }),
            "The file could not be read. #0");
  // The file is rebuilt as an empty zip while comic stays open, and listing and lookup then follow
  // the new content, so nothing from the earlier listing is kept between calls.
  BuildZip(path, {});
  EXPECT_TRUE(comic.GetEntries().empty());
  EXPECT_EQ(Outcome([&] { return ReadEntryText(comic, "page01.jpg"); }),
            "The file could not be read. #0");
}

TEST(CbzComicFileTest, BadInputEndsInTheContainersErrors) {
  const std::string page = "page bytes";
  const std::string unloadable = "The file could not be loaded.";
  const std::string unreadable = "The file could not be read. #";
  // Turns an entry list into a builder callback, so each case states its archive contents without
  // repeating the BuildZip call.
  const auto zip = [](std::vector<ZipEntry> entries) {
    return [entries](const std::string& p) { BuildZip(p, entries); };
  };
  // Cases that cannot be opened expect the load error twice; the others give the entry name to
  // read and the text or read error expected from it.
  const std::vector<BadInputCase> cases = {
      {"missing-file", [](const std::string&) {}, unloadable, unloadable},
      {"folder-as-comic", [](const std::string& p) { std::filesystem::create_directory(p); },
       unloadable, unloadable},
      {"empty-file", [](const std::string& p) { WriteFile(p, ""); }, unloadable, unloadable},
      {"text-file", [](const std::string& p) { WriteFile(p, "just some text\n"); }, unloadable,
       unloadable},
      {"rar-named-cbz",
       [&](const std::string& p) {
         // A real RAR archive under a .cbz name is refused: the extension alone does not make a
         // file readable as zip.
         BuildRar4(p, {{"page.jpg", page}});
       },
       unloadable, unloadable},
      {"zip-truncated-before-directory",
       [&](const std::string& p) {
         BuildZip(p, {{"page.jpg", page}});
         // A local header is 30 bytes plus the 8-byte name, so 40 bytes keep the header and 2
         // bytes of page data but drop the central directory and end record that listing needs.
         WriteFile(p, ReadFile(p).substr(0, 40));
       },
       unloadable, unloadable},
      {"zip-damaged-deflate-stream",
       zip({{"page.jpg", page, ZipMethod::Deflated, std::string(16, '\xff')}}), "page.jpg",
       unreadable + std::to_string(Z_DATA_ERROR)},
      {"zip-stored-bytes-changed", zip({{"page.jpg", page, ZipMethod::Stored, "PAGE BYTES"}}),
       "page.jpg", "PAGE BYTES"},
      {"zip-size-over-cap",
       zip({{"page.jpg", page, ZipMethod::Stored, std::nullopt, MaxEntrySize + 1}}), "page.jpg",
       unreadable + std::to_string(UNZ_BADZIPFILE)},
      {"zip-size-over-data", zip({{"page.jpg", page, ZipMethod::Stored, std::nullopt, 12}}),
       "page.jpg", page + std::string(2, '\0')},
      {"zip-size-over-what-the-archive-can-unpack",
       zip({{"page.jpg", page, ZipMethod::Stored, std::nullopt, 64 * 1024 * 1024}}), "page.jpg",
       unreadable + std::to_string(UNZ_BADZIPFILE)},
      {"zip-name-not-utf8", zip({{"bad\xFF.jpg", "x"}, {"page.jpg", page}}), "bad\xFF.jpg|page.jpg",
       page},
  };
  // A declared size of 12 over the 10 stored bytes reads the page followed by two zero bytes,
  // while sizes over MaxEntrySize or far beyond the archive's data fail with minizip's bad-zip
  // code, and a broken deflate stream fails with zlib's data error.
  CheckBadInput(cases, "comic.cbz");
}

TEST(CbzComicFileTest, ArchivesWithZip64RecordsAreReadThroughMinizipsWalk) {
  // More than 65535 entries need the zip64 end records.
  TempDir dir;
  const std::string path = dir.File("many.cbz");
  // 65537 entries is two more than the 65535 the classic end record's 16-bit count can hold, so
  // BuildZip must write zip64 records.
  std::vector<ZipEntry> entries(65537);
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i].name = std::to_string(i).insert(0, 1, 'p').append(".jpg");
  entries.back().bytes = "last";
  BuildZip(path, entries);
  const CbzComicFile comic(path.c_str());
  // Finding the last entry by a folded name shows the walk reaches past entry 65535.
  EXPECT_EQ(ReadEntryText(comic, "P65536.JPG"), "last");
  // p65537 is one past the highest index, so it is not found.
  EXPECT_EQ(Outcome([&] { return ReadEntryText(comic, "p65537.jpg"); }),
            "The file could not be read. #0");
}

// Inserts zip64 end records before the end record of a zip without a comment; the end record's
// own fields stay valid, as some writers leave them.
void AddZip64EndRecords(const std::string& path) {
  std::string bytes = ReadFile(path);
  // With no comment the classic end record is exactly 22 bytes, so it starts 22 bytes before the
  // end of the file.
  const std::size_t end = bytes.size() - 22;
  // Writes value as size bytes, low byte first: little(45, 2) gives 0x2D then 0x00.
  const auto little = [](std::uint64_t value, int size) {
    std::string text;
    for (int i = 0; i < size; ++i)
      text += static_cast<char>(value >> (8 * i) & 0xff);
    return text;
  };
  // Reads a little-endian field of size bytes at offset at, from its highest byte down.
  const auto field = [&](std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  // Offset 10 of the end record is the 2-byte total entry count; offsets 12 and 16 hold the 4-byte
  // size and offset of the central directory, which the zip64 record repeats in 8 bytes.
  const std::uint64_t count = field(end + 10, 2);
  // Signature, the 44 bytes that follow the size field (56 in all minus 12), versions made by and
  // needed, both disk numbers as one zero 8-byte field, the two entry counts, then directory size
  // and offset.
  const std::string record = "PK\x06\x06" + little(44, 8) + little(45, 2) + little(45, 2) +
                             little(0, 8) + little(count, 8) + little(count, 8) +
                             little(field(end + 12, 4), 8) + little(field(end + 16, 4), 8);
  // The locator names disk 0, the zip64 record's offset, which is end because the record goes
  // where the classic end record began, and a total of one disk.
  const std::string locator = "PK\x06\x07" + little(0, 4) + little(end, 8) + little(1, 4);
  // Only bytes after end move, so the central directory offsets stored before it stay correct.
  bytes.insert(end, record + locator);
  WriteFile(path, bytes);
}

TEST(CbzComicFileTest, EntriesAreFoundBehindZip64EndRecordsWithPlainFields) {
  // The second first name makes the first central header exactly as long as the zip64 records.
  for (const std::string& first : {std::string("a.jpg"), std::string(26, 'f') + ".jpg"}) {
    SCOPED_TRACE(first);
    TempDir dir;
    const std::string path = dir.File("comic.cbz");
    BuildZip(path, {{first, "one"}, {"b.jpg", "two"}, {"c.jpg", "three"}});
    AddZip64EndRecords(path);
    const CbzComicFile comic(path.c_str());
    // Listing keeps archive order and every entry reads back with the records spliced in, and an
    // absent name still reports #0.
    EXPECT_EQ(comic.GetEntries(), (Names{first, "b.jpg", "c.jpg"}));
    EXPECT_EQ(ReadEntryText(comic, first), "one");
    EXPECT_EQ(ReadEntryText(comic, "B.JPG"), "two");
    EXPECT_EQ(ReadEntryText(comic, "c.jpg"), "three");
    EXPECT_EQ(Outcome([&] { return ReadEntryText(comic, "d.jpg"); }),
              "The file could not be read. #0");
  }
}
