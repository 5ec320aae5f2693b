// SeriesNamePattern beside the regular-expression engine it stands in for: on every name it does
// not decline, both agree on whether the whole name matches and on the text of every group, and
// the engine does not give up. Names: the documented file names, the fuzz dictionary's words,
// every short name over the pattern's own characters, and long names built from tokens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/regex.hpp>

#include "core/SeriesNamePattern.h"

using Quorvanta::SeriesNamePattern;

namespace {

// Wraps the name in quotes and writes every byte outside printable ASCII as \xHH, so a failure
// message shows control and non-ASCII bytes; a tab becomes \x09.
std::string Printable(const std::string& name) {
  std::string text;
  for (const unsigned char c : name) {
    if (c >= 0x20 && c < 0x7F) {
      text += char(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return '"' + text + '"';
}

// Returns the longest run of space, tab, LF, VT, FF or CR; '\t' through '\r' covers those five
// control characters, so "a \t\nb" gives 3.
size_t LongestWhiteSpaceRun(const std::string& name) {
  size_t longest = 0;
  size_t run = 0;
  for (const char c : name) {
    run = c == ' ' || (c >= '\t' && c <= '\r') ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Match must decline exactly when a white-space run is longer than MaxWhiteSpaceRun, and a
// declined name is not checked further. Otherwise boost's full match and the four named groups
// must agree with Match's result. A runtime_error from boost, which it raises when a match grows
// too complex, counts as a failure.
testing::AssertionResult SameAsEngine(const std::string& name) {
  SeriesNamePattern::Groups groups;
  const SeriesNamePattern::Result result = SeriesNamePattern::Match(name, groups);
  const bool longRun = LongestWhiteSpaceRun(name) > SeriesNamePattern::MaxWhiteSpaceRun;
  if (longRun != (result == SeriesNamePattern::Result::Declined))
    return testing::AssertionFailure() << Printable(name) << ": declined only on long runs";
  if (longRun)
    return testing::AssertionSuccess();
  boost::smatch match;
  bool matched = false;
  try {
    matched = boost::regex_match(name, match, SeriesNamePattern::Engine());
  } catch (const std::runtime_error& error) {
    return testing::AssertionFailure()
           << Printable(name) << ": the engine gave up, " << error.what();
  }
  if (matched != (result == SeriesNamePattern::Result::Matched))
    return testing::AssertionFailure() << Printable(name) << ": engine matched " << matched;
  if (!matched)
    return testing::AssertionSuccess();
  // An unmatched boost group gives an empty string, so Match must leave that group empty for the
  // two to agree.
  for (const auto& [group, text] : {std::pair{"base", groups.base},
                                    {"volume", groups.volume},
                                    {"issue", groups.issue},
                                    {"part", groups.part}})
    if (match[group].str() != text)
      return testing::AssertionFailure()
             << Printable(name) << ": group " << group << " is " << Printable(std::string(text))
             << ", engine " << Printable(match[group].str());
  return testing::AssertionSuccess();
}

// The quoted values of a libFuzzer dictionary (name="value" lines).
std::vector<std::string> DictionaryWords(const std::string& path) {
  std::vector<std::string> words;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // The word lies between the first and last quote of the line, so inner quotes stay in it;
    // comment lines and lines without two quotes are skipped.
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open)
      continue;
    words.push_back(line.substr(open + 1, close - open - 1));
  }
  return words;
}

std::vector<std::string> FuzzDictionary() {
  // Without QUORVANTA_SOURCE_DIR the list is empty, and the test that uses it reports that as a
  // failure.
  const char* source = std::getenv("QUORVANTA_SOURCE_DIR");
  return source ? DictionaryWords(std::string(source) + "/fuzz/dict/seriesname.dict")
                : std::vector<std::string>{};
}

TEST(SeriesNamePatternTest, AgreesWithTheEngineOnKnownNames) {
  std::vector<std::string> names = {
      "Batman 012 (2012)",
      "Batman V2 012",
      "Batman - vol 2 - 012",
      "Invincible Vol 2 012 Pt 2",
      "Saga #1.5",
      "Batman 1.50",
      "Sandman Part 3",
      "X-Men 2099 001",
      "Batman Vol. 2 #12",
      "Watchmen 01 of 12",
      "Batman-012",
      "Batman 12a",
      "Saga 054 (2018) (digital)",
      "ComicName",
      "",
      "Series 012 V3 045 (2015)",
      "Batman\xC2\xA0"
      "012",
      "Fables Tales 042",
      "Saga 012 (2014) (digital) (Scanner-Empire)",
      "X-Men Vol 1 007 Pt 3",
      "a  -  b  V  #  1",
      "v1",
      " 1",
      "x\n1",
      "x\r\n(1)",
      "(2012)",
  };
  const std::vector<std::string> words = FuzzDictionary();
  EXPECT_FALSE(words.empty());
  // Each word is tried alone, after a name and after a name with a number, and before a number, a
  // year, a letter or nothing: twelve names per word.
  for (const std::string& word : words)
    for (const char* before : {"", "Batman", "Batman 2"})
      for (const char* after : {"", " 3", " (2012)", "x"})
        names.push_back(before + word + after);
  for (const std::string& name : names)
    ASSERT_TRUE(SameAsEngine(name));
}

// Every name of up to four characters over the characters that steer the pattern.
TEST(SeriesNamePatternTest, AgreesWithTheEngineOnEveryShortName) {
  const std::string alphabet = " -#.1vVoIPt()\n";
  // digits counts in base 14, the alphabet's size, with the lowest place first; each pass builds
  // one name from the current digits.
  std::vector<size_t> digits;
  for (size_t length = 1; length <= 4; ++length) {
    digits.assign(length, 0);
    for (;;) {
      std::string name;
      for (const size_t d : digits)
        name += alphabet[d];
      ASSERT_TRUE(SameAsEngine(name));
      // Adds one with carry: places that reach the alphabet size wrap to 0, and a carry past the
      // last place means every name of this length is done. Lengths 1 to 4 give 14 + 196 + 2744 +
      // 38416 = 41370 names.
      size_t i = 0;
      while (i < length && ++digits[i] == alphabet.size())
        digits[i++] = 0;
      if (i == length)
        break;
    }
  }
}

TEST(SeriesNamePatternTest, AgreesWithTheEngineOnNamesBuiltFromTokens) {
  // The tokens mix case variants of the volume, issue and part words, numbers with and without
  // dots, white space and separators, unbalanced brackets and non-ASCII bytes.
  const char* const tokens[] = {
      "Batman", "X-Men", "a",        "of",    "12a",     "v",      "V",      "VO",  "vo",
      "Vo",     "vol",   "Vol",      "VOL",   "volume",  "Volume", "VOLUME", "i",   "I",
      "Iss",    "ISS",   "iss",      "issue", "Issue",   "ISSUE",  "p",      "P",   "pt",
      "Pt",     "Part",  "part",     "PART",  "#",       "0",      "2",      "012", "1.",
      "1.5",    ".5",    "2099",     " ",     "  ",      "\t",     " - ",    "-",   "--",
      ".",      "(",     ")",        "()",    "(2012)",  "(a(b)",  "( )",    "\n",  "\r",
      "\v",     "\f",    "\xC3\x84", "\xFF",  "\xC2\xA0"};
  std::mt19937 random(20);
  for (int n = 0; n < 60000; ++n) {
    std::string name;
    // Every tenth name takes 1 to 40 tokens and the rest 1 to 9, so long names with long
    // white-space runs that Match declines also come up.
    const int count = 1 + static_cast<int>(random() % (n % 10 == 0 ? 40 : 9));
    for (int i = 0; i < count; ++i)
      name += tokens[random() % std::size(tokens)];
    ASSERT_TRUE(SameAsEngine(name));
  }
}

} // namespace
