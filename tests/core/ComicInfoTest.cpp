/*
 * Checks ComicInfo, which parses an XML document held in a byte buffer into fields read through
 * getters. Bytes copies a string into a VByteArray, Parse builds a ComicInfo from it, and Wrap
 * places child elements under a ComicInfo root after an XML declaration. The tests fix how
 * elements map to fields, the defaults for absent ones, number and flag parsing, text handling,
 * entity and nesting limits, and the exception text for malformed documents.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "core/ComicInfo.h"
#include "core/XmlFileReadException.h"

using Quorvanta::ComicInfo;
using Quorvanta::VByteArray;

namespace {

VByteArray Bytes(const std::string& text) {
  VByteArray buffer;
  // Sizing the buffer first gives memcpy room for every byte, NULs included, which the NUL test
  // relies on.
  buffer.Resize(static_cast<int>(text.size()), '\0');
  std::memcpy(buffer.Data(), text.data(), text.size());
  return buffer;
}

ComicInfo Parse(const std::string& document) {
  return ComicInfo(Bytes(document));
}

std::string Wrap(const std::string& children) {
  return "<?xml version=\"1.0\"?>\n<ComicInfo>" + children + "</ComicInfo>";
}

TEST(ComicInfoTest, EveryFieldIsReadFromItsElement) {
  const ComicInfo info = Parse(Wrap(
      "<Title>T</Title><Series>S</Series><Number>12</Number><Count>40</Count><Volume>2</Volume>"
      "<AlternateSeries>AS</AlternateSeries><AlternateNumber>3</AlternateNumber>"
      "<AlternateCount>5</AlternateCount><Summary>Su</Summary><Notes>N</Notes><Year>2012</Year>"
      "<Month>7</Month><Writer>W</Writer><Penciller>P</Penciller><Inker>I</Inker>"
      "<Colorist>C</Colorist><Letterer>L</Letterer><CoverArtist>CA</CoverArtist>"
      "<Editor>E</Editor><Publisher>Pu</Publisher><Imprint>Im</Imprint><Genre>G</Genre>"
      "<Web>http://example.invalid/</Web><PageCount>24</PageCount>"
      "<LanguageISO>en</LanguageISO><Format>F</Format><Characters>Ch</Characters>"
      "<Teams>Te</Teams><Locations>Lo</Locations><BlackAndWhite>Yes</BlackAndWhite>"
      "<Manga>No</Manga>"));
  EXPECT_EQ(info.GetTitle(), "T");
  EXPECT_EQ(info.GetSeries(), "S");
  EXPECT_EQ(info.GetNumber(), "12");
  EXPECT_EQ(info.GetVolume(), 2);
  EXPECT_EQ(info.GetSummary(), "Su");
  EXPECT_EQ(info.GetYear(), 2012);
  EXPECT_EQ(info.GetMonth(), 7);
  EXPECT_EQ(info.GetWriter(), "W");
  EXPECT_EQ(info.GetPenciller(), "P");
  EXPECT_EQ(info.GetInker(), "I");
  EXPECT_EQ(info.GetColorist(), "C");
  EXPECT_EQ(info.GetLetterer(), "L");
  EXPECT_EQ(info.GetCoverArtist(), "CA");
  EXPECT_EQ(info.GetEditor(), "E");
  EXPECT_EQ(info.GetPublisher(), "Pu");
  EXPECT_EQ(info.GetImprint(), "Im");
  EXPECT_EQ(info.GetGenre(), "G");
  EXPECT_EQ(info.GetWeb(), "http://example.invalid/");
  EXPECT_EQ(info.GetPageCount(), 24);
  EXPECT_EQ(info.GetLanguageIso(), "en");
  EXPECT_EQ(info.GetFormat(), "F");
  EXPECT_EQ(info.GetCharacters(), "Ch");
  EXPECT_EQ(info.GetTeams(), "Te");
  EXPECT_EQ(info.GetLocations(), "Lo");
  // The flag getters return numbers: Yes gives 1 and No gives 2, while a missing flag gives 0 as
  // shown below.
  EXPECT_EQ(info.GetBlackAndWhite(), 1);
  EXPECT_EQ(info.GetManga(), 2);
}

TEST(ComicInfoTest, RootOnlyGivesDefaults) {
  const ComicInfo info =
      Parse("<ComicInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>");
  EXPECT_EQ(info.GetTitle(), "");
  EXPECT_EQ(info.GetLocations(), "");
  // Absent numbers read -1, unlike an empty element, which reads 0 in the number rules.
  EXPECT_EQ(info.GetVolume(), -1);
  EXPECT_EQ(info.GetYear(), -1);
  EXPECT_EQ(info.GetMonth(), -1);
  EXPECT_EQ(info.GetPageCount(), -1);
  EXPECT_EQ(info.GetBlackAndWhite(), 0);
  EXPECT_EQ(info.GetManga(), 0);
}

// One number rule: the children placed under the root, the getter that reads the result, and the
// value expected.
struct ValueCase {
  const char* children;
  std::function<int(const ComicInfo&)> field;
  int expected;
};

TEST(ComicInfoTest, NumberAndFlagRules) {
  const auto year = [](const ComicInfo& i) { return i.GetYear(); };
  const auto manga = [](const ComicInfo& i) { return i.GetManga(); };
  const auto blackAndWhite = [](const ComicInfo& i) { return i.GetBlackAndWhite(); };
  // Numbers skip leading spaces and stop at the first non-digit, read 0 when there are no digits
  // and clamp to INT_MAX or INT_MIN. A repeated element keeps its last value, yet a later Unknown
  // leaves Manga at 1 while No sets it to 2. Flag values and element names must match exactly,
  // with case and without spaces.
  const ValueCase cases[] = {
      {"<Year></Year>", year, 0},
      {"<Year/>", year, 0},
      {"<Year>  2012  </Year>", year, 2012},
      {"<Year>2012abc</Year>", year, 2012},
      {"<Year>abc</Year>", year, 0},
      {"<Year>-5</Year>", year, -5},
      {"<Year>99999999999999</Year>", year, INT_MAX},
      {"<Year>-99999999999999</Year>", year, INT_MIN},
      {"<Year>1999</Year><Year>2001</Year>", year, 2001},
      {"<Manga>Yes</Manga>", manga, 1},
      {"<Manga>YesAndRightToLeft</Manga>", manga, 0},
      {"<Manga>Yes</Manga><Manga>Unknown</Manga>", manga, 1},
      {"<Manga>Yes</Manga><Manga>No</Manga>", manga, 2},
      {"<BlackAndWhite>yes</BlackAndWhite>", blackAndWhite, 0},
      {"<BlackAndWhite> Yes </BlackAndWhite>", blackAndWhite, 0},
      {"<blackandwhite>Yes</blackandwhite>", blackAndWhite, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    EXPECT_EQ(c.field(Parse(Wrap(c.children))), c.expected);
  }
}

struct TextCase {
  const char* children;
  const char* title;
};

TEST(ComicInfoTest, TextRules) {
  // The last Title wins, text stops at a child element, CDATA and standard and numeric entities
  // are expanded, a numeric reference coming out as UTF-8, and a Title nested in another element
  // does not count.
  const TextCase cases[] = {
      {"<Title>One</Title><Title>Two</Title>", "Two"},
      {"<Title>first<b>bold</b>rest</Title>", "first"},
      {"<Title><![CDATA[a < b]]></Title>", "a < b"},
      {"<Title>Tom &amp; Jerry &#233;</Title>", "Tom & Jerry \xC3\xA9"},
      {"<Title>\xC3\x84sthetik</Title>", "\xC3\x84sthetik"},
      {"<Other><Title>nested</Title></Other>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    EXPECT_EQ(Parse(Wrap(c.children)).GetTitle(), c.title);
  }
}

TEST(ComicInfoTest, DocumentEndsAtTheFirstNulByte) {
  // The bytes after the NUL, a stray < among them, would break parsing if they were read.
  const std::string document = Wrap("<Title>T</Title>") + std::string(1, '\0') + "\x01\xFFjunk<";
  EXPECT_EQ(Parse(document).GetTitle(), "T");
}

// Custom entities are not expanded, so neither a file nor an exponential expansion can come in.
TEST(ComicInfoTest, DeclaredEntitiesAreNotExpanded) {
  const std::string document =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE ComicInfo [\n"
      "<!ENTITY file SYSTEM \"file:///etc/passwd\">\n<!ENTITY a \"aaaaaaaaaa\">\n"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n"
      "<ComicInfo><Title>&file;</Title><Summary>&b;</Summary></ComicInfo>";
  // Each reference stays as its literal text, so neither the external file is read nor b grows to
  // its 100 characters of a.
  const ComicInfo info = Parse(document);
  EXPECT_EQ(info.GetTitle(), "&file;");
  EXPECT_EQ(info.GetSummary(), "&b;");
}

TEST(ComicInfoTest, DeepNestingInsideTheRootIsIgnored) {
  std::string deep;
  // A hundred thousand nested but closed elements inside the root still leave the Title after them
  // found.
  for (int i = 0; i < 100000; ++i)
    deep += "<x>";
  for (int i = 0; i < 100000; ++i)
    deep += "</x>";
  EXPECT_EQ(Parse(Wrap(deep + "<Title>T</Title>")).GetTitle(), "T");
}

struct FailureCase {
  const char* name;
  std::string document;
  const char* message;
};

TEST(ComicInfoTest, BadDocumentsThrowTheirMessage) {
  const std::string noRoot = "The document does not contain the expected root node.";
  // A root that differs in case, name or prefix fails the root check; other messages carry a byte
  // offset, as 21 for the 21-byte declaration and for the end tag's name after
  // "<ComicInfo><Title>T</".
  const FailureCase cases[] = {
      {"lower-case root", "<comicinfo><Title>T</Title></comicinfo>", noRoot.c_str()},
      {"other root", "<Bookmarks/>", noRoot.c_str()},
      {"prefixed root", "<x:ComicInfo xmlns:x=\"urn:x\"/>", noRoot.c_str()},
      {"empty document", "", "No document element found, offset0"},
      {"only a declaration", "<?xml version=\"1.0\"?>", "No document element found, offset21"},
      {"mismatched end tag", "<ComicInfo><Title>T</ComicInfo>",
       "Start-end tags mismatch, offset21"},
      {"unclosed root", "<ComicInfo><Title>T</Title>", "Start-end tags mismatch, offset26"},
      {"binary bytes", "\x01\x02<\xFF\xFE\x80", "Error parsing start element tag, offset5"},
      {"bad attribute", "<ComicInfo a=1/>", "Error parsing element attribute, offset13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Parse(c.document);
      // Every case must throw, so returning from Parse is a failure.
      ADD_FAILURE() << "no exception";
    } catch (const Quorvanta::XmlFileReadException& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(ComicInfoTest, UnterminatedDeepNestingFails) {
  std::string deep = "<ComicInfo>";
  for (int i = 0; i < 200000; ++i)
    deep += "<x>";
  // Two hundred thousand elements left open end in an XmlFileReadException, unlike the closed
  // nesting above.
  EXPECT_THROW(Parse(deep), Quorvanta::XmlFileReadException);
}

} // namespace
