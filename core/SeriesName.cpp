#include "core/SeriesName.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include <boost/regex.hpp>
#include <utf8.h>

#include "core/SeriesNamePattern.h"
#include "core/TextUtilities.h"

namespace Quorvanta {

namespace {

// Where matching may start without changing the result, which saves most of the matcher's work.
// After the lazy base, the pattern consumes only white space, "-", "#", ".", digits and the
// letters of its volume, issue and part words, except inside one final parenthesised text
// (without nested parentheses) that only white space may follow. So it cannot match any suffix
// that holds another character before that final text: the base always takes everything up to
// the last such character, and matching may start at that character, which then stands in for
// the base's first character. Returns 0 when there is none.
size_t MatchStart(const std::string& name) {
  constexpr std::string_view consumable = " \t\n\v\f\r-#.0123456789vVoOlLuUmMeEiIsSpPtTaArR";
  size_t limit = name.size();
  const size_t last = name.find_last_not_of(AsciiWhiteSpace);
  if (last != std::string::npos && last > 0 && name[last] == ')') {
    const size_t open = name.find_last_of("()", last - 1);
    if (open != std::string::npos && name[open] == '(' && open + 1 < last)
      limit = open;
  }
  for (size_t i = limit; i-- > 0;)
    if (consumable.find(name[i]) == std::string_view::npos)
      return i;
  return 0;
}

std::string FileNameOf(std::string_view name) {
  for (const char separator : {'/', '\\'}) {
    const auto cut = name.rfind(separator);
    if (cut != std::string_view::npos)
      name.remove_prefix(cut + 1);
  }
  return TrimWhiteSpace(name.substr(0, name.rfind('.')));
}

// `text` matched \d+\.?\d*. Overflow gives infinity and underflow 0, as atof does.
double ParseIssue(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    const std::string_view whole = text.substr(0, text.find('.'));
    const bool large = whole.find_first_not_of('0') != std::string_view::npos;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

// The issue as an output stream writes a double by default (%g, six significant digits).
std::string FormatIssue(double value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

// Absent sorts before present; returns <0, 0 or >0.
template <typename T> int CompareOptional(const std::optional<T>& a, const std::optional<T>& b) {
  if (a.has_value() != b.has_value())
    return a.has_value() ? 1 : -1;
  if (!a.has_value() || *a == *b)
    return 0;
  return *a < *b ? -1 : 1;
}

unsigned char FoldAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The sign of CompareNoCase(a, b) for valid UTF-8, without converting to UTF-16 where the
// answer is plain: up to the first difference the two texts have the same UTF-8 structure, so a
// difference between two ASCII bytes is a difference between two UTF-16 units at the same
// index, and a text that ends before a non-NUL byte of the other is the smaller. Every other case
// goes to CompareNoCase.
int CompareSeries(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = a[i];
    const unsigned char y = b[i];
    if (x == y || FoldAscii(x) == FoldAscii(y))
      continue;
    if (x >= 0x80 || y >= 0x80)
      return CompareNoCase(a, b);
    return FoldAscii(x) - FoldAscii(y);
  }
  if (a.size() == b.size())
    return 0;
  const char next = a.size() > b.size() ? a[common] : b[common];
  if (next == '\0')
    return CompareNoCase(a, b);
  return a.size() > b.size() ? 1 : -1;
}

} // namespace

SeriesName::SeriesName(const char* path) : fileName(FileNameOf(path)) {
  // The series is a prefix of the file name ending before an ASCII character, so it is valid
  // when the file name is.
  seriesIsUtf8 = utf8::is_valid(fileName.begin(), fileName.end());
  SeriesNamePattern::Groups groups;
  const SeriesNamePattern::Result result = SeriesNamePattern::Match(fileName, groups);
  if (result == SeriesNamePattern::Result::Matched) {
    SetParts(groups.base, groups.volume, groups.issue, groups.part);
    return;
  }
  if (result == SeriesNamePattern::Result::Declined) {
    const size_t start = MatchStart(fileName);
    boost::smatch match;
    try {
      if (boost::regex_match(fileName.cbegin() + start, fileName.cend(), match,
                             SeriesNamePattern::Engine())) {
        SetParts(fileName.substr(0, start) + match["base"].str(), match["volume"].str(),
                 match["issue"].str(), match["part"].str());
        return;
      }
    } catch (const std::runtime_error&) {
      // The matcher's complexity or memory bound: treated as no match.
    }
  }
  series = displayName = fileName;
}

void SeriesName::SetParts(std::string_view base, std::string_view volumeText,
                          std::string_view issueText, std::string_view partText) {
  series = TrimWhiteSpace(base);
  std::string suffix;
  volumeText = TrimWhiteSpaceView(volumeText);
  issueText = TrimWhiteSpaceView(issueText);
  partText = TrimWhiteSpaceView(partText);
  if (!volumeText.empty()) {
    volume = ParseInt(volumeText);
    suffix += " V" + std::to_string(*volume);
  }
  if (!partText.empty()) {
    part = ParseInt(partText);
    suffix += " P" + std::to_string(*part);
  }
  if (!issueText.empty()) {
    issue = ParseIssue(issueText);
    suffix += " #" + FormatIssue(*issue);
  }
  displayName.reserve(series.size() + suffix.size());
  displayName.append(series).append(suffix);
}

bool SeriesName::operator<(const SeriesName& other) const {
  int order = seriesIsUtf8 && other.seriesIsUtf8 ? CompareSeries(series, other.series)
                                                 : CompareNoCase(series, other.series);
  if (order == 0)
    order = CompareOptional(volume, other.volume);
  if (order == 0)
    order = CompareOptional(issue, other.issue);
  if (order == 0)
    order = CompareOptional(part, other.part);
  return order < 0;
}

} // namespace Quorvanta
