/*
 * Tests SeriesName, which cuts a file name from a path, splits it into a series and a display name
 * with volume, part and issue, and orders names by those parts. Parsing cases run as a
 * parameterized suite over file names. A random check compares each result with a plain boost
 * match of SeriesNamePattern's engine, formatting numbers in the classic locale. Ordering cases
 * check both directions of operator<.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include <boost/regex.hpp>

#include "core/SeriesName.h"
#include "core/SeriesNamePattern.h"
#include "core/TextUtilities.h"

using Quorvanta::SeriesName;

namespace {

// series is the expected GetSeries result and displayName the expected GetDisplayName result for
// the file at path.
struct ParseCase {
  const char* path;
  const char* series;
  const char* displayName;
};

class SeriesNameParse : public testing::TestWithParam<ParseCase> {};

TEST_P(SeriesNameParse, SplitsSeriesAndFormatsDisplayName) {
  const ParseCase& c = GetParam();
  const SeriesName name(c.path);
  EXPECT_EQ(name.GetSeries(), c.series);
  EXPECT_EQ(name.GetDisplayName(), c.displayName);
}

// Names the pattern does not match, such as "Batman-012" or "Batman 12a", keep the whole file name
// as series and display name. Numbers are reformatted, so "012" shows as 12 and "1.50" as 1.5. The
// issue 1234567 has seven digits, so six significant digits give 1.23457e+06.
INSTANTIATE_TEST_SUITE_P(
    FileNames, SeriesNameParse,
    testing::Values(
        ParseCase{"Batman 012 (2012).cbz", "Batman", "Batman #12"},
        ParseCase{"Batman V2 012.cbz", "Batman", "Batman V2 #12"},
        ParseCase{"Batman - vol 2 - 012.cbz", "Batman", "Batman V2 #12"},
        ParseCase{"Invincible Vol 2 012 Pt 2.cbz", "Invincible", "Invincible V2 P2 #12"},
        ParseCase{"Saga #1.5.cbz", "Saga", "Saga #1.5"},
        ParseCase{"Batman 1.50.cbz", "Batman", "Batman #1.5"},
        ParseCase{"Sandman Part 3.cbz", "Sandman", "Sandman P3"},
        ParseCase{"X-Men 2099 001.cbz", "X-Men 2099", "X-Men 2099 #1"},
        ParseCase{"Batman Vol. 2 #12.cbz", "Batman Vol. 2", "Batman Vol. 2 #12"},
        ParseCase{"Watchmen 01 of 12.cbz", "Watchmen 01 of", "Watchmen 01 of #12"},
        ParseCase{"Batman-012.cbz", "Batman-012", "Batman-012"},
        ParseCase{"Batman 12a.cbz", "Batman 12a", "Batman 12a"},
        ParseCase{"Saga 054 (2018) (digital).cbz", "Saga 054 (2018)", "Saga 054 (2018)"},
        ParseCase{"ComicName.cbz", "ComicName", "ComicName"},
        // Folders, both separators, the extension and surrounding white space are cut.
        ParseCase{"D:\\comics\\Batman V2 012.cbz", "Batman", "Batman V2 #12"},
        ParseCase{"/home/u/my.comics/ Batman 012 .cbr", "Batman", "Batman #12"},
        ParseCase{"/comics/.cbz", "", ""}, ParseCase{"", "", ""},
        // Numbers beyond the range of int saturate; large issues use exponent notation.
        ParseCase{"Batman V99999999999 012.cbz", "Batman", "Batman V2147483647 #12"},
        ParseCase{"Batman Part 4294967297.cbz", "Batman", "Batman P2147483647"},
        ParseCase{"Batman 1234567.cbz", "Batman", "Batman #1.23457e+06"},
        ParseCase{"Batman 99999999999999999999999.cbz", "Batman", "Batman #1e+23"},
        // Non-ASCII letters pass through; a no-break space is not white space for the pattern.
        ParseCase{"Ästhetik Vol 3 007.cbz", "Ästhetik", "Ästhetik V3 #7"},
        ParseCase{"Batman\xC2\xA0"
                  "012.cbz",
                  "Batman\xC2\xA0"
                  "012",
                  "Batman\xC2\xA0"
                  "012"}));

TEST(SeriesNameTest, PatternTextIsTheFullExpression) {
  // strlen stops at the first NUL, so the check fails if the pattern text ends earlier than
  // expected.
  EXPECT_EQ(std::strlen(SeriesName::Pattern), 263u);
}

TEST(SeriesNameTest, FileNameIsCutFromThePath) {
  // Both kinds of separator are handled, a dot in a folder name is not taken for the extension,
  // and the space before the extension is cut.
  EXPECT_EQ(SeriesName("D:\\comics\\Batman V2 012.cbz").GetFileName(), "Batman V2 012");
  EXPECT_EQ(SeriesName("/a/b.c/Saga 054 (2018) .cbz").GetFileName(), "Saga 054 (2018)");
}

// Long runs of white space exceed the matcher's complexity bound; the name then counts as not
// matching instead of throwing.
TEST(SeriesNameTest, NameThatDefeatsTheMatcherKeepsWholeFileName) {
  for (const std::string& fileName :
       {"Batman" + std::string(20, ' ') + "012 (2012) x", "a" + std::string(20, ' ') + "b",
        std::string(20, '\t') + "x" + std::string(40, ' ') + "y"}) {
    SCOPED_TRACE(fileName);
    // The expected text is the file name with its leading spaces and tabs cut, the way SeriesName
    // trims the name it keeps.
    const std::string expected = fileName.substr(fileName.find_first_not_of(" \t"));
    SeriesName name((fileName + ".cbz").c_str());
    EXPECT_EQ(name.GetSeries(), expected);
    EXPECT_EQ(name.GetDisplayName(), expected);
    // The declined name must not sort below a name built from the same text.
    EXPECT_FALSE(name < SeriesName(expected.c_str()));
  }
}

// The name of a comic file called `fileName` (the extension is cut first).
SeriesName Name(const std::string& fileName) {
  return SeriesName((fileName + ".cbz").c_str());
}

// The parser starts matching late where the part before cannot change the result; the results
// must equal those of one plain match of the whole file name. Oracle: that match with the
// compiled pattern, the display name written with a stream.
TEST(SeriesNameTest, ResultsEqualAPlainMatchOfTheWholeName) {
  const boost::regex& pattern = Quorvanta::SeriesNamePattern::Engine();
  const char* const tokens[] = {
      "Batman", "X-Men", "Vol", "vol",      "V",     "v",  "VO", "volume", "Pt",        "Part",
      "p",      "P",     "#",   "Iss",      "issue", "i",  "I",  "2",      "012",       "1.5",
      "2099",   "07.",   " ",   "  ",       " - ",   "-",  ".",  "(2012)", "(digital)", "(a(b)",
      ")",      "(",     "()",  "\xC3\x84", "\n",    "\t", "of", "12a"};
  std::mt19937 random(5);
  for (int n = 0; n < 4000; ++n) {
    std::string fileName;
    for (int count = 1 + static_cast<int>(random() % 8); count > 0; --count)
      fileName += tokens[random() % std::size(tokens)];
    // The name is trimmed first because GetFileName returns the trimmed name, which is asserted
    // below.
    fileName = Quorvanta::TrimWhiteSpace(fileName);
    if (fileName.find("   ") != std::string::npos) // stay clear of the complexity bound
      continue;
    SCOPED_TRACE(fileName);
    std::string series = fileName;
    std::string display = fileName;
    boost::smatch match;
    if (boost::regex_match(fileName, match, pattern)) {
      // The oracle trims base, converts each number with stoi or stod, and writes volume, then
      // part, then issue into a classic-locale stream, so "1.50" prints as 1.5.
      series = display = Quorvanta::TrimWhiteSpace(match["base"].str());
      std::ostringstream suffix;
      suffix.imbue(std::locale::classic());
      if (match["volume"].matched)
        suffix << " V" << std::stoi(match["volume"].str());
      if (match["part"].matched)
        suffix << " P" << std::stoi(match["part"].str());
      if (match["issue"].matched)
        suffix << " #" << std::stod(match["issue"].str());
      display += suffix.str();
    }
    const SeriesName name((fileName + ".cbz").c_str());
    ASSERT_EQ(name.GetFileName(), fileName);
    EXPECT_EQ(name.GetSeries(), series);
    EXPECT_EQ(name.GetDisplayName(), display);
  }
}

struct OrderCase {
  const char* lower;
  const char* higher;
};

TEST(SeriesNameTest, SmartSortOrder) {
  // Case is ignored and numbers compare by value (2 before 10). A name without an issue or volume
  // comes before one with it. A part without an issue comes before issue 1. The series decides
  // before any number, and '_' sorts before letters.
  const OrderCase cases[] = {
      {"Batman", "batman 2"},
      {"batman 2", "Batman 10"},
      {"Batman", "Batman 10"},
      {"Batman #5", "Batman V2 #1"},
      {"Batman #1", "Batman #1 P2"},
      {"Batman #1", "Batman #1.5"},
      {"Batman #1.5", "Batman #2"},
      {"Batman V2 #9", "Batman V10 #1"},
      {"Batman P2", "Batman #1"},
      {"Aquaman 99", "batman 1"},
      {"_a", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lower) + " < " + c.higher);
    EXPECT_TRUE(Name(c.lower) < Name(c.higher));
    EXPECT_FALSE(Name(c.higher) < Name(c.lower));
  }
}

TEST(SeriesNameTest, EquivalentNamesAreNotLess) {
  // Leading zeros and ASCII case do not matter; the third pair shares its first bytes and differs
  // only in ASCII case.
  const OrderCase cases[] = {{"Batman 2", "Batman 02"},
                             {"BATMAN V1 3", "batman v1 3"},
                             {"\xC3\x89TAT 1", "\xC3\x89tat 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lower) + " ~ " + c.higher);
    EXPECT_FALSE(Name(c.lower) < Name(c.higher));
    EXPECT_FALSE(Name(c.higher) < Name(c.lower));
  }
}

TEST(SeriesNameTest, AssignmentReplacesAllValues) {
  // A name with a volume is replaced by one without, so a kept volume would show up in both
  // checks.
  SeriesName name("Batman V2 012");
  name = SeriesName("Batman 012");
  EXPECT_EQ(name.GetDisplayName(), "Batman #12");
  // Without a volume it now sorts before any Batman with a volume.
  EXPECT_TRUE(name < SeriesName("Batman V1 001"));
}

TEST(SeriesNameTest, InvalidUtf8FailsOnlyInTheOrdering) {
  // The display name is built without checking the bytes; only the comparison in operator< throws
  // on them.
  const SeriesName bad("Bad\xFF 012");
  EXPECT_EQ(bad.GetDisplayName(), "Bad\xFF #12");
  EXPECT_ANY_THROW((void)(bad < SeriesName("Batman")));
}

} // namespace
