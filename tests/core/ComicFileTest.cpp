/*
 * Checks the format-independent ComicFile layer: extension detection, the factory that trims a
 * path and picks the zip, RAR or image reader, and Load, which splits the entries into sorted
 * pages, other entries and one ComicInfo entry. Most tests go through LoadedZip, which builds a
 * zip, creates the comic with ComicFile::Create and loads it, then query the lists, read pages or
 * parse the ComicInfo document. MessageOf turns an expected exception into its message. The
 * ComicInfo size cap is checked for both zip and RAR, and names that are not UTF-8 for zip.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/ArgumentException.h"
#include "core/CbrComicFile.h"
#include "core/CbzComicFile.h"
#include "core/ComicFile.h"
#include "core/ComicFormat.h"
#include "core/ComicInfo.h"
#include "core/FileFormatException.h"
#include "core/FileReadException.h"
#include "core/ImageComicFile.h"
#include "core/VException.h"
#include "tests/support/core/Rar4Builder.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"

using namespace Quorvanta;
using namespace QuorvantaTest;

namespace {

using Names = std::list<std::string>;

// Returns the message of an Exception thrown by call, or "no exception" when call returns; an
// exception of any other type escapes and fails the test.
template <typename Exception> std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}

// Builds the archive, creates the reader from the path's extension and loads it, so callers get a
// comic with its lists filled.
std::unique_ptr<ComicFile> LoadedZip(const std::string& path,
                                     const std::vector<ZipEntry>& entries) {
  BuildZip(path, entries);
  std::unique_ptr<ComicFile> comic = ComicFile::Create(path.c_str());
  comic->Load();
  return comic;
}

} // namespace

TEST(ComicFileTest, DetectFormatByExtension) {
  // Case is ignored and only a bare extension counts: "c.cbz", with a dot inside, is Unknown, as
  // is the empty string.
  const std::vector<std::pair<const char*, int>> cases = {
      {"cbz", ComicFormat::Zip},       {"ZIP", ComicFormat::Zip},     {"cbr", ComicFormat::Rar},
      {"Rar", ComicFormat::Rar},       {"png", ComicFormat::Image},   {"JPEG", ComicFormat::Image},
      {"tiff", ComicFormat::Image},    {"pdf", ComicFormat::Unknown}, {"", ComicFormat::Unknown},
      {"c.cbz", ComicFormat::Unknown},
  };
  for (const auto& [extension, format] : cases)
    EXPECT_EQ(ComicFile::DetectFormat(extension), format) << extension;
}

TEST(ComicFileTest, CreateTrimsThePathAndPicksTheContainer) {
  // Surrounding whitespace is dropped before the extension is read and is absent from the stored
  // path.
  const std::unique_ptr<ComicFile> zip = ComicFile::Create("  /comics/a.CBZ  ");
  EXPECT_NE(dynamic_cast<CbzComicFile*>(zip.get()), nullptr);
  EXPECT_EQ(zip->GetFilePath(), "/comics/a.CBZ");
  // Tab, carriage return and newline count as whitespace too.
  EXPECT_NE(dynamic_cast<CbrComicFile*>(ComicFile::Create("\t/c/b.rar\r\n").get()), nullptr);
  EXPECT_NE(dynamic_cast<ImageComicFile*>(ComicFile::Create("/c/p.Tif").get()), nullptr);
  // An unknown extension throws a format error, while an empty or null path is refused as an
  // argument error.
  EXPECT_EQ(MessageOf<FileFormatException>([] { ComicFile::Create("book.pdf"); }),
            "The file extension was not recognized as a valid format.");
  EXPECT_EQ(MessageOf<ArgumentException>([] { ComicFile::Create(""); }),
            "The file path cannot be empty.");
  EXPECT_EQ(MessageOf<ArgumentException>([] { ComicFile::Create(nullptr); }),
            "The file path cannot be empty.");
}

TEST(ComicFileTest, LoadSortsPagesStablyAndFindsTheLastComicInfo) {
  TempDir dir;
  // Extras/MyComicInfo.XML comes first in the archive and ComicInfo.xml last, and the last one is
  // chosen.
  const std::unique_ptr<ComicFile> comic =
      LoadedZip(dir.File("c.cbz"), {{"b.JPG", "b"},
                                    {"A.png", "A"},
                                    {"Extras/MyComicInfo.XML", "<x/>"},
                                    {"a.png", "a"},
                                    {"notes.txt", ""},
                                    {"page10.jpg", ""},
                                    {"cover.jpeg.txt", ""},
                                    {"page2.jpg", ""},
                                    {"Folder/", ""},
                                    {"ComicInfo.xml", "<ComicInfo/>"}});
  // Pages are sorted ignoring case, with A.png kept before a.png as in the archive, and compared
  // character by character, so page10 comes before page2.
  EXPECT_EQ(comic->GetPages(), (Names{"A.png", "a.png", "b.JPG", "page10.jpg", "page2.jpg"}));
  EXPECT_EQ(comic->GetPageCount(), 5);
  // Other entries sort the same way, and neither ComicInfo candidate appears among them.
  EXPECT_EQ(comic->GetOtherEntries(), (Names{"cover.jpeg.txt", "Folder/", "notes.txt"}));
  EXPECT_EQ(comic->GetComicInfoEntry(), "ComicInfo.xml");
  EXPECT_TRUE(comic->HasComicInformation());
  VByteArray first;
  // The first page is the first in sorted order, A.png, whose bytes are the single letter A.
  comic->ReadFirstPage(first);
  EXPECT_EQ(std::string(first.Data(), first.Size()), "A");
}

TEST(ComicFileTest, ReadComicInformationParsesOnlyANonEmptyEntry) {
  TempDir dir;
  // comicinfo.xml.bak is taken as the ComicInfo entry, so the match is not by exact name.
  const std::unique_ptr<ComicFile> comic = LoadedZip(
      dir.File("c.cbz"),
      {{"p.jpg", ""}, {"comicinfo.xml.bak", "<ComicInfo><Title>Dawn</Title></ComicInfo>"}});
  EXPECT_EQ(comic->ReadComicInformation().GetTitle(), "Dawn");

  const std::string unreadable = "The comic information file could not be read.";
  const std::unique_ptr<ComicFile> empty =
      LoadedZip(dir.File("e.cbz"), {{"p.jpg", ""}, {"ComicInfo.xml", ""}});
  // A ComicInfo entry that is present but empty fails with the same message as a missing one.
  EXPECT_EQ(MessageOf<FileReadException>([&] { empty->ReadComicInformation(); }), unreadable);
  const std::unique_ptr<ComicFile> none = LoadedZip(dir.File("n.cbz"), {{"notes.txt", ""}});
  EXPECT_FALSE(none->HasComicInformation());
  EXPECT_EQ(MessageOf<FileReadException>([&] { none->ReadComicInformation(); }), unreadable);
  EXPECT_EQ(none->GetPageCount(), 0);
  VByteArray out;
  // With no pages, ReadFirstPage throws instead of leaving out empty.
  EXPECT_EQ(MessageOf<FileException>([&] { none->ReadFirstPage(out); }),
            "The file is not loaded or contains no images.");
}

// A ComicInfo document padded to `size` bytes with spaces inside its root element.
std::string ComicInfoOfSize(std::int64_t size) {
  // The two sizes used below land exactly on MaxComicInfoSize and one byte past it.
  return QuorvantaTest::PaddedDocument(static_cast<std::size_t>(size),
                                       "<ComicInfo><Title>Dawn</Title>", "</ComicInfo>");
}

TEST(ComicFileTest, ComicInformationOverSixteenMebibytesIsRefusedByEitherContainer) {
  TempDir dir;
  // Testing the cap and one past it shows the limit is inclusive.
  for (const std::int64_t size : {MaxComicInfoSize, MaxComicInfoSize + 1}) {
    const std::string document = ComicInfoOfSize(size);
    const std::string zip = dir.File("c" + std::to_string(size) + ".cbz");
    const std::string rar = dir.File("c" + std::to_string(size) + ".cbr");
    // Deflating keeps the zip small on disk while the entry itself is full size.
    BuildZip(zip, {{"p.jpg", ""}, {"ComicInfo.xml", document, ZipMethod::Deflated}});
    BuildRar4(rar, {{"p.jpg", ""}, {"ComicInfo.xml", document}});
    for (const std::string& path : {zip, rar}) {
      const std::unique_ptr<ComicFile> comic = ComicFile::Create(path.c_str());
      comic->Load();
      if (size <= MaxComicInfoSize) {
        EXPECT_EQ(comic->ReadComicInformation().GetTitle(), "Dawn") << path;
      } else {
        // The containers' read errors, as for any entry over the entry cap.
        EXPECT_THROW(comic->ReadComicInformation(), VException) << path;
        VByteArray whole; // the same entry is still an entry like any other
        // ReadEntry still returns all size bytes, so only ReadComicInformation refuses the entry.
        comic->ReadEntry(comic->GetComicInfoEntry().c_str(), whole);
        EXPECT_EQ(whole.Size(), size) << path;
      }
    }
  }
}

TEST(ComicFileTest, AFailedListingLeavesTheListsEmpty) {
  TempDir dir;
  const std::unique_ptr<ComicFile> comic = LoadedZip(dir.File("c.cbz"), {{"p.jpg", ""}});
  // The .cbz is overwritten with a RAR archive, so the second Load fails inside the zip reader.
  BuildRar4(dir.File("c.cbz"), {{"p.jpg", ""}});
  EXPECT_THROW(comic->Load(), FileException);
  // A failed Load clears the earlier page list rather than keeping it.
  EXPECT_EQ(comic->GetPageCount(), 0);
}

// Names as an ordinary zip tool stores them in Shift-JIS: "表紙.jpg", "第1話/001.jpg", and one
// whose second byte is "\\" in ASCII.
TEST(ComicFileTest, NamesThatAreNotUtf8SortByTheirBytesAndReadByTheirOwnName) {
  TempDir dir;
  const std::string cover = "\x95\x5C\x8E\x86.jpg";
  const std::string chapter = "\x91\xE6"
                              "1\x98\x62/001.jpg";
  const std::vector<ZipEntry> entries = {{cover, "cover"}, {"B.jpg", "B"},    {chapter, "chapter"},
                                         {"a.jpg", "a"},   {"\x83Z.txt", ""}, {"A\xFF.jpg", "A"}};
  const std::unique_ptr<ComicFile> comic = LoadedZip(dir.File("sjis.cbz"), entries);
  // After ASCII folding names compare byte by byte: a.jpg before A\xFF.jpg because '.' is below
  // 0xFF, and names opening with high bytes come after B.jpg.
  EXPECT_EQ(comic->GetPages(), (Names{"a.jpg", "A\xFF.jpg", "B.jpg", chapter, cover}));
  EXPECT_EQ(comic->GetOtherEntries(), (Names{"\x83Z.txt"}));
  // Every entry, the cover with its 0x5C byte included, reads back by its own bytes as name, so
  // lookup needs no UTF-8.
  for (const ZipEntry& entry : entries) {
    VByteArray bytes;
    comic->ReadEntry(entry.name.c_str(), bytes);
    EXPECT_EQ(std::string(bytes.Data(), bytes.Size()), entry.bytes) << entry.bytes;
  }
}
