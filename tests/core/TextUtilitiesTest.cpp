/*
 * Tests the text helpers: UTF-8 and UTF-16 conversion with rejection of invalid input,
 * case-insensitive comparison that folds ASCII only, ASCII lower-casing, white-space trimming and
 * a saturating ParseInt, the last three under the user's locale.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>
#include <vector>

#include <utf8.h>

#include "core/TextUtilities.h"

using namespace Quorvanta;

namespace {

// Reduces a comparison to -1, 0 or 1, since CompareNoCase returns a difference such as 2 for "a"
// against "_".
int Sign(int value) {
  return (value > 0) - (value < 0);
}

} // namespace

TEST(TextUtilitiesTest, ConversionsRoundTripAndRejectInvalidText) {
  const std::string text = "Ma\xC3\xB1"
                           "ana \xF0\x9F\x98\x80"; // n with tilde, an emoji
  const std::u16string wide = Utf8ToWide(text);
  EXPECT_EQ(wide, u"Ma\u00F1ana \U0001F600");
  EXPECT_EQ(WideToUtf8(wide), text);
  EXPECT_THROW(Utf8ToWide("bad \xFF"), utf8::exception);
  EXPECT_THROW(Utf8ToWide("cut \xC3"), utf8::exception);
  // A lone high surrogate has no code point, so encoding it to UTF-8 throws.
  EXPECT_THROW(WideToUtf8(std::u16string(1, char16_t(0xD800))), utf8::exception);
}

TEST(TextUtilitiesTest, CompareNoCaseFoldsAsciiOnly) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const std::vector<Case> cases = {
      {"Page", "PAGE", 0},
      {"_a", "a", -1},
      {"_a", "A", -1},
      {"page1", "page10", -1},
      {"page10.jpg", "page2.jpg", -1},
      {"b", "A", 1},
      {"\xC3\xA9", "\xC3\x89", 1}, // e acute and E acute are not folded
      {"", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sign(CompareNoCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
  // 'a' - '_' is 97 - 95 = 2, so both sides are compared after folding to lower case.
  EXPECT_EQ(CompareNoCase("a", "_"), 'a' - '_');
  EXPECT_THROW(CompareNoCase("\xFF", "a"), utf8::exception);
}

TEST(TextUtilitiesTest, AsciiHelpersIgnoreTheProcessLocale) {
  // Qt sets the user's locale at start-up; the helpers must not follow it.
  std::setlocale(LC_ALL, "");
  EXPECT_EQ(ToLowerAscii("ABC \xC3\x89Z"), "abc \xC3\x89z");
  EXPECT_EQ(TrimWhiteSpace(" \t\n\v\f\ra b\r\n "), "a b");
  EXPECT_EQ(TrimWhiteSpace(" \t "), "");
  struct Case {
    const char* text;
    int value;
  };
  // Parsing skips leading spaces, takes a sign, stops at the first non-digit and clamps to
  // INT_MIN..INT_MAX; empty text or no digits give 0.
  const std::vector<Case> cases = {
      {"42", 42},
      {"  -17xyz", -17},
      {"+8", 8},
      {"", 0},
      {"abc", 0},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"1.5", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
  // Resets to the C locale so later tests do not inherit the user's.
  std::setlocale(LC_ALL, "C");
}
