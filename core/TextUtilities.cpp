/*
 * Converts between UTF-8 and UTF-16 through utfcpp and builds the core's ASCII-only text helpers
 * on it: a case-insensitive compare over UTF-16 units, lower-casing, trimming and a saturating
 * integer parse. None of them consults the process locale.
 */
#include "core/TextUtilities.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include <utf8.h>

namespace Quorvanta {

namespace {

// Folds only A-Z; every other unit, accented letters included, compares by its raw value.
char16_t FoldAscii(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

} // namespace

std::u16string Utf8ToWide(const std::string& text) {
  std::u16string wide;
  wide.reserve(text.size());
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
  return wide;
}

std::string WideToUtf8(const std::u16string& text) {
  std::string narrow;
  narrow.reserve(text.size());
  utf8::utf16to8(text.begin(), text.end(), std::back_inserter(narrow));
  return narrow;
}

int CompareNoCase(const std::string& a, const std::string& b) {
  const std::u16string wideA = Utf8ToWide(a);
  const std::u16string wideB = Utf8ToWide(b);
  // Walking to the longer length with 0 for the ended side sorts a prefix first: "ab" against
  // "abc" gives 0 - 'c' = -99.
  const std::size_t length = std::max(wideA.size(), wideB.size());
  for (std::size_t i = 0; i < length; ++i) {
    const int unitA = i < wideA.size() ? FoldAscii(wideA[i]) : 0;
    const int unitB = i < wideB.size() ? FoldAscii(wideB[i]) : 0;
    if (unitA != unitB)
      return unitA - unitB;
  }
  return 0;
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string TrimWhiteSpace(std::string_view text) {
  return std::string(TrimWhiteSpaceView(text));
}

std::string_view TrimWhiteSpaceView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(AsciiWhiteSpace);
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = text.find_last_not_of(AsciiWhiteSpace);
  return text.substr(first, last - first + 1);
}

int ParseInt(std::string_view text) {
  std::size_t i = text.find_first_not_of(AsciiWhiteSpace);
  if (i == std::string_view::npos)
    return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+')
    ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at INT_MAX + 1 keeps value in range for any number of digits and still lets
    // "-2147483648" reach INT_MIN; a positive value over INT_MAX is cut to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1)
      value = static_cast<long long>(INT_MAX) + 1;
  }
  value = negative ? -value : value;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

} // namespace Quorvanta
