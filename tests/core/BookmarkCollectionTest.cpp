/*
 * Checks that BookmarkCollection writes its XML file in a fixed byte layout and reads it back.
 * Loading must keep only valid entries, and a bad, missing or unwritable file must throw. Saving
 * is capped at the size a load accepts, and edits are made by identifier. File text is assembled
 * from header, Element and Child pieces. LoadText loads into a collection that already holds
 * "/old.cbz", so each result also shows that Load discards earlier contents. Paths lists the paths
 * in GetAll order, which is ascending identifier text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/BookmarkCollection.h"
#include "core/FileUtilities.h"
#include "core/Identifiers.h"
#include "core/XmlFileReadException.h"
#include "core/XmlFileWriteException.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TestSupport.h"

using Quorvanta::Bookmark;
using Quorvanta::BookmarkCollection;
using Quorvanta::ParseUuid;
using QuorvantaTest::ReadFile;
using QuorvantaTest::TempDir;
using QuorvantaTest::WriteFile;

namespace {

// id1 sorts before id2 as text, so a saved file lists id1 first whatever the insertion order.
const char* const id1 = "00000000-0000-4000-8000-000000000001";
const char* const id2 = "0a000000-0000-4000-8000-0000000000ff";

// The header stops before the root's closing ">", so FileOf adds ">\n" and an empty collection
// adds " />\n".
const std::string header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Bookmarks xmlns=\"urn:tolvenex:quorvanta:bookmarks:1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"urn:tolvenex:quorvanta:bookmarks:1 Quorvanta.xsd\"";

// One Bookmark element as the file holds it, from its child elements.
std::string Element(const std::string& children) {
  return "\t<Bookmark>\n" + children + "\t</Bookmark>\n";
}

std::string Child(const char* name, const std::string& text) {
  return std::string("\t\t<") + name + ">" + text + "</" + name + ">\n";
}

// Name is left out because the loader derives it from Path; Page 2 and Created 1700000000 pass the
// checks.
std::string ValidChildren(const char* id, const char* path = "/c/a.cbz") {
  return Child("Identifier", id) + Child("Path", path) + Child("Page", "2") +
         Child("Created", "1700000000");
}

std::string FileOf(const std::string& elements) {
  return header + ">\n" + elements + "</Bookmarks>\n";
}

// Loads `content` into a collection that held a bookmark before.
BookmarkCollection LoadText(const TempDir& dir, const std::string& content) {
  BookmarkCollection collection;
  collection.Set(Bookmark("/old.cbz", 1, "", ""));
  WriteFile(dir.File("Bookmarks.xml"), content);
  collection.Load(dir.File("Bookmarks.xml").c_str());
  return collection;
}

std::vector<std::string> Paths(const BookmarkCollection& collection) {
  std::vector<std::string> paths;
  for (const Bookmark* bookmark : collection.GetAll())
    paths.push_back(bookmark->GetPath());
  return paths;
}

TEST(BookmarkCollectionTest, SavesTheFileLayoutByteForByte) {
  TempDir dir;
  BookmarkCollection collection;
  // id2 is set first but saved second. "&", "<" and ">" become entities in both Name and Path,
  // while quotes and the newline are written as they are. A negative Created is kept, and "Batman
  // V2 012.cbz" yields the Name "Batman V2 #12".
  collection.Set(Bookmark(ParseUuid(id2), "/c/Tom & Jerry <1>.cbz", 12, -5, "a \"b\" 'c'", "x\ny"));
  collection.Set(Bookmark(ParseUuid(id1), "/c/Batman V2 012.cbz", 3, 1700000000, "", ""));
  collection.Save(dir.File("Bookmarks.xml").c_str());
  const std::string expected = FileOf(
      Element(Child("Identifier", id1) + Child("Name", "Batman V2 #12") +
              Child("Path", "/c/Batman V2 012.cbz") + Child("Page", "3") +
              Child("Created", "1700000000") + Child("Description", "") + Child("Notes", "")) +
      Element(Child("Identifier", id2) + Child("Name", "Tom &amp; Jerry &lt;1&gt;") +
              Child("Path", "/c/Tom &amp; Jerry &lt;1&gt;.cbz") + Child("Page", "12") +
              Child("Created", "-5") + Child("Description", "a \"b\" 'c'") +
              Child("Notes", "x\ny")));
  EXPECT_EQ(ReadFile(dir.File("Bookmarks.xml")), expected);
}

TEST(BookmarkCollectionTest, EmptyCollectionSavesSelfClosingRoot) {
  TempDir dir;
  BookmarkCollection().Save(dir.File("Bookmarks.xml").c_str());
  // The self-closed root must read back as an empty collection.
  EXPECT_EQ(ReadFile(dir.File("Bookmarks.xml")), header + " />\n");
  EXPECT_TRUE(LoadText(dir, ReadFile(dir.File("Bookmarks.xml"))).GetAll().empty());
}

TEST(BookmarkCollectionTest, SaveAndLoadRoundTrip) {
  TempDir dir;
  BookmarkCollection collection;
  // Forty bookmarks get random identifiers. Odd i gets a description of three blanks, even i gets
  // UTF-8 text with markup characters, and every third i gets notes with a tab and trailing
  // spaces.
  for (int i = 0; i < 40; ++i)
    collection.Set(Bookmark(("/c/Saga " + std::to_string(i) + ".cbz").c_str(), i + 1,
                            i % 2 ? "   " : "caf\xC3\xA9 & <more>", i % 3 ? "" : "\tnote  "));
  collection.Set(Bookmark(ParseUuid(id1), "/c/neg.cbz", 1, -1700000000, "d", "n"));
  collection.Save(dir.File("Bookmarks.xml").c_str());
  BookmarkCollection loaded;
  loaded.Load(dir.File("Bookmarks.xml").c_str());
  // Both lists are ordered by identifier, so index i compares the same bookmark.
  const auto before = collection.GetAll();
  const auto after = loaded.GetAll();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i]->GetPath());
    EXPECT_EQ(after[i]->GetIdentifier(), before[i]->GetIdentifier());
    EXPECT_STREQ(after[i]->GetPath(), before[i]->GetPath());
    EXPECT_EQ(after[i]->GetPage(), before[i]->GetPage());
    EXPECT_EQ(after[i]->GetCreated(), before[i]->GetCreated());
    // Texts of blanks only come back empty; others come back whole.
    const std::string description = before[i]->GetDescription();
    // A description of blanks only comes back empty, but notes with a tab and trailing spaces
    // survive as they were.
    EXPECT_EQ(after[i]->GetDescription(), description == "   " ? "" : description);
    EXPECT_STREQ(after[i]->GetNotes(), before[i]->GetNotes());
  }
}

TEST(BookmarkCollectionTest, ListsInAscendingIdentifierText) {
  BookmarkCollection collection;
  std::vector<std::string> texts;
  for (int i = 0; i < 50; ++i) {
    const Bookmark bookmark("/c/a.cbz", 1, "", "");
    texts.push_back(Quorvanta::UuidToString(bookmark.GetIdentifier()));
    collection.Set(bookmark);
  }
  // Sorting the identifier texts gives the order GetAll must return for fifty random identifiers.
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> listed;
  for (const Bookmark* bookmark : collection.GetAll())
    listed.push_back(Quorvanta::UuidToString(bookmark->GetIdentifier()));
  EXPECT_EQ(listed, texts);
}

struct LoadCase {
  const char* name;
  std::string elements;
  std::vector<std::string> paths;
};

TEST(BookmarkCollectionTest, LoadKeepsOnlyValidEntries) {
  const std::string valid = Element(ValidChildren(id1, "/c/valid.cbz"));
  // Several cases append a second child after ValidChildren and rely on the last one winning:
  // "Created 0" ends with Created 0, which rejects the entry. Created must be present and nonzero,
  // though negative passes. Page must be a positive number, and Identifier must be exact, non-nil
  // text. Only top-level Bookmark elements count, and "&#51;" decodes to "3".
  const LoadCase cases[] = {
      {"no Created",
       Element(Child("Identifier", id2) + Child("Path", "/p") + Child("Page", "1")),
       {}},
      {"Created 0", Element(ValidChildren(id2) + Child("Created", "0")), {}},
      {"Created empty", Element(ValidChildren(id2) + "\t\t<Created/>\n"), {}},
      {"negative Created passes",
       Element(ValidChildren(id2) + Child("Created", "-1")),
       {"/c/a.cbz"}},
      {"Page 0", Element(ValidChildren(id2) + Child("Page", "0")), {}},
      {"negative Page", Element(ValidChildren(id2) + Child("Page", "-4")), {}},
      {"Page not a number", Element(ValidChildren(id2) + Child("Page", "abc")), {}},
      {"no Path",
       Element(Child("Identifier", id2) + Child("Page", "1") + Child("Created", "5")),
       {}},
      {"no Identifier",
       Element(Child("Path", "/p") + Child("Page", "1") + Child("Created", "5")),
       {}},
      {"nil Identifier", Element(ValidChildren("00000000-0000-0000-0000-000000000000")), {}},
      {"bad Identifier skips only its entry",
       valid + Element(ValidChildren("{not-a-uuid}", "/c/bad.cbz")) +
           Element(ValidChildren(id2, "/c/after.cbz")),
       {"/c/valid.cbz", "/c/after.cbz"}},
      {"Identifier with a trailing space",
       Element(ValidChildren("0a000000-0000-4000-8000-0000000000ff ")),
       {}},
      {"repeated child: the last wins",
       Element(ValidChildren(id2) + Child("Path", "/c/second.cbz")),
       {"/c/second.cbz"}},
      {"same identifier twice: the later entry wins",
       Element(ValidChildren(id2, "/c/first.cbz")) + Element(ValidChildren(id2, "/c/later.cbz")),
       {"/c/later.cbz"}},
      {"other and nested elements are ignored",
       "\t<Other>" + Element(ValidChildren(id2, "/c/nested.cbz")) + "</Other>\n" +
           Element("<Extra>" + Element(ValidChildren(id2, "/c/deeper.cbz")) + "</Extra>") + valid,
       {"/c/valid.cbz"}},
      {"text in CDATA and references",
       Element(Child("Identifier", id2) + Child("Path", "<![CDATA[/c/a&b.cbz]]>") +
               Child("Page", "&#51;") + Child("Created", "5")),
       {"/c/a&b.cbz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    EXPECT_EQ(Paths(LoadText(dir, FileOf(c.elements))), c.paths);
  }
}

TEST(BookmarkCollectionTest, NameIsParsedFromThePathAndRootAttributesAreIgnored) {
  TempDir dir;
  // A bare root without namespace or attributes still loads. The stored Name "Wrong" is ignored,
  // and "Saga 054 (2018).cbz" gives "Saga #54"; a missing Description reads as "".
  const BookmarkCollection collection = LoadText(
      dir, "<Bookmarks><Bookmark><Identifier>" + std::string(id1) +
               "</Identifier><Name>Wrong</Name><Path>/c/Saga 054 (2018).cbz</Path><Page>9</Page>"
               "<Created>5</Created></Bookmark></Bookmarks>");
  const Bookmark* bookmark = collection.Find(ParseUuid(id1));
  ASSERT_NE(bookmark, nullptr);
  EXPECT_EQ(bookmark->GetSeriesName().GetDisplayName(), "Saga #54");
  EXPECT_EQ(bookmark->GetPage(), 9);
  EXPECT_STREQ(bookmark->GetDescription(), "");
}

TEST(BookmarkCollectionTest, DeclaredEntitiesAreNotExpanded) {
  TempDir dir;
  // The substr drops the file's first line, its XML declaration, because a declaration and a
  // DOCTYPE are written in front. The reference to the declared external entity must stay as the
  // literal text "&file;".
  const BookmarkCollection collection = LoadText(
      dir, "<?xml version=\"1.0\"?>\n<!DOCTYPE Bookmarks [\n"
           "<!ENTITY file SYSTEM \"file:///etc/passwd\">\n]>\n" +
               FileOf(Element(ValidChildren(id1, "&file;"))).substr(header.find('\n') + 1));
  EXPECT_EQ(Paths(collection), std::vector<std::string>{"&file;"});
}

struct FailureCase {
  const char* name;
  std::string content;
  const char* message;
};

TEST(BookmarkCollectionTest, BadFilesThrowAndLeaveTheCollectionEmpty) {
  std::string deep = "<Bookmarks>";
  // 100000 unclosed Bookmark elements after an 11-byte root tag make 11 + 100000 × 10 = 1000011
  // bytes, and the mismatch must be reported at offset 1000010, at the end of the input.
  for (int i = 0; i < 100000; ++i)
    deep += "<Bookmark>";
  // The root must be exactly "Bookmarks": a different name, a lower-case spelling or a namespace
  // prefix all give this message.
  const char* const noRoot = "The document does not contain the expected root node.";
  const FailureCase cases[] = {
      {"empty file", "", "No document element found, offset0"},
      {"mismatched tags", "<Bookmarks><Bookmark></Bookmarks>", "Start-end tags mismatch, offset23"},
      {"binary bytes", std::string("\0\x01\xFF\xFE<<", 6), "No document element found, offset6"},
      {"deep unclosed nesting", deep, "Start-end tags mismatch, offset1000010"},
      {"other root", "<Bookmark/>", noRoot},
      {"lower-case root", "<bookmarks/>", noRoot},
      {"prefixed root", "<b:Bookmarks xmlns:b=\"urn:x\"/>", noRoot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    BookmarkCollection collection;
    collection.Set(Bookmark("/old.cbz", 1, "", ""));
    WriteFile(dir.File("Bookmarks.xml"), c.content);
    try {
      collection.Load(dir.File("Bookmarks.xml").c_str());
      ADD_FAILURE() << "no exception";
    } catch (const Quorvanta::XmlFileReadException& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    // A failed load leaves the collection empty; the bookmark it held before is gone too.
    EXPECT_TRUE(collection.GetAll().empty());
  }
}

TEST(BookmarkCollectionTest, MissingFileOrFolderThrowsAndEmpties) {
  TempDir dir;
  // dir.File("") names the folder itself, which must fail like a missing file.
  for (const std::string& path : {dir.File("missing.xml"), dir.File("")}) {
    SCOPED_TRACE(path);
    BookmarkCollection collection;
    collection.Set(Bookmark("/old.cbz", 1, "", ""));
    try {
      collection.Load(path.c_str());
      ADD_FAILURE() << "no exception";
    } catch (const Quorvanta::XmlFileReadException& error) {
      EXPECT_STREQ(error.what(), "File was not found, offset0");
    }
    EXPECT_TRUE(collection.GetAll().empty());
  }
}

TEST(BookmarkCollectionTest, FailedSaveThrowsAndKeepsOldFile) {
  TempDir dir;
  BookmarkCollection collection;
  // The 8192-byte description makes the file larger than the 1024-byte limit used below.
  collection.Set(Bookmark("/c/a.cbz", 1, std::string(8192, 'd').c_str(), ""));
  try {
    collection.Save(dir.File("missing/Bookmarks.xml").c_str());
    ADD_FAILURE() << "no exception";
  } catch (const Quorvanta::XmlFileWriteException& error) {
    EXPECT_STREQ(error.what(), "Failed to write bookmark file.");
  }
  const std::string path = dir.File("Bookmarks.xml");
  WriteFile(path, "old");
  {
    QuorvantaTest::FileSizeLimit limit(1024);
    EXPECT_THROW(collection.Save(path.c_str()), Quorvanta::XmlFileWriteException);
  }
  EXPECT_EQ(ReadFile(path), "old");
  // A failed save keeps the old file and leaves the collection as it was.
  EXPECT_EQ(collection.GetAll().size(), 1u);
}

// A save of exactly what a load reads is written and read back; one byte more fails and keeps the
// old file. "&" is written as "&amp;", so a description of ampersands reaches the bound with a
// fifth of its bytes.
TEST(BookmarkCollectionTest, ASaveIsBoundedByWhatALoadReads) {
  TempDir dir;
  const std::string path = dir.File("Bookmarks.xml");
  // The probe's file size minus its one description byte gives around, the bytes the file holds
  // besides the description.
  BookmarkCollection probe; // the file's bytes besides a description of one character
  probe.Set(Bookmark("/c/a.cbz", 1, "x", ""));
  probe.Save(path.c_str());
  const auto around = std::int64_t(std::filesystem::file_size(path)) - 1;
  const struct {
    std::int64_t over;
    bool saved;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.over);
    WriteFile(path, "old");
    // written is how many file bytes the description must fill for the file to be MaxEntrySize
    // plus over. Each "&" is saved as the five bytes "&amp;" and each "x" as one byte. For
    // example, written 23 gives 4 ampersands (20 bytes) and 3 x's.
    const std::int64_t written = Quorvanta::MaxEntrySize + c.over - around;
    std::string description(std::size_t(written / 5), '&');
    description.append(std::size_t(written % 5), 'x');
    BookmarkCollection collection;
    collection.Set(Bookmark("/c/a.cbz", 1, description.c_str(), ""));
    if (!c.saved) {
      EXPECT_THROW(collection.Save(path.c_str()), Quorvanta::XmlFileWriteException);
      EXPECT_TRUE(ReadFile(path) == "old") << "the old file stays";
      continue;
    }
    collection.Save(path.c_str());
    // At over 0 the file is exactly the bound, and it loads back with the description whole.
    EXPECT_EQ(std::int64_t(std::filesystem::file_size(path)), Quorvanta::MaxEntrySize);
    BookmarkCollection loaded;
    loaded.Load(path.c_str());
    ASSERT_EQ(loaded.GetAll().size(), 1u);
    EXPECT_TRUE(loaded.GetAll().front()->GetDescription() == description);
  }
}

TEST(BookmarkCollectionTest, SetStoresAnIndependentCopy) {
  BookmarkCollection collection;
  Bookmark bookmark(ParseUuid(id1), "/c/a.cbz", 2, 5, "first", "");
  // Set copies the bookmark, so changing the caller's object afterwards leaves the stored one as
  // it was.
  collection.Set(bookmark);
  bookmark.SetDescription("changed");
  EXPECT_STREQ(collection.Find(ParseUuid(id1))->GetDescription(), "first");
  // Setting the same identifier again replaces the entry instead of adding one.
  collection.Set(Bookmark(ParseUuid(id1), "/c/b.cbz", 3, 5, "second", ""));
  ASSERT_EQ(collection.GetAll().size(), 1u);
  EXPECT_STREQ(collection.Find(ParseUuid(id1))->GetPath(), "/c/b.cbz");
  const BookmarkCollection copy = collection;
  // Find returns pointers, and a copied collection gives the same pointer, so the copy shares the
  // stored bookmarks.
  EXPECT_EQ(copy.Find(ParseUuid(id1)), collection.Find(ParseUuid(id1)));
}

TEST(BookmarkCollectionTest, EditsByIdentifier) {
  BookmarkCollection collection;
  collection.Set(Bookmark(ParseUuid(id1), "/c/Batman 012.cbz", 4, 77, "d", "n"));
  const auto unknown = ParseUuid(id2);
  // Edits and removal for an unknown identifier do nothing and throw nothing.
  collection.SetDescriptionAndNotes(unknown, "x", "y");
  collection.SetPath(unknown, "/x.cbz");
  collection.Remove(unknown);
  EXPECT_EQ(collection.Find(unknown), nullptr);
  ASSERT_EQ(collection.GetAll().size(), 1u);

  // Null notes are stored as an empty text.
  collection.SetDescriptionAndNotes(ParseUuid(id1), "desc", nullptr);
  // SetPath re-derives the series name from the new path, and page, creation time and texts stay
  // unchanged.
  collection.SetPath(ParseUuid(id1), "/moved/Saga V2 003.cbz");
  const Bookmark* moved = collection.Find(ParseUuid(id1));
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(moved->GetPath(), "/moved/Saga V2 003.cbz");
  EXPECT_EQ(moved->GetSeriesName().GetDisplayName(), "Saga V2 #3");
  EXPECT_EQ(moved->GetPage(), 4);
  EXPECT_EQ(moved->GetCreated(), 77);
  EXPECT_STREQ(moved->GetDescription(), "desc");
  EXPECT_STREQ(moved->GetNotes(), "");

  collection.Remove(ParseUuid(id1));
  EXPECT_TRUE(collection.GetAll().empty());
}

} // namespace
