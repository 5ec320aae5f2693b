#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Quorvanta {

// A comic file name split into series, volume, issue and part by the groups of Pattern, with a
// short display name ("Batman V2 #12") and the "smart sort" order: series without regard to ASCII
// case, then volume, issue and part numerically, an absent value before any present one.
//
// Construction matches the pattern with the hand-written walk of SeriesNamePattern (one or two
// microseconds for an ordinary name, a fifth of the regular-expression engine's time); only the
// names it declines go to the shared compiled regular expression. A name that defeats that
// engine (long runs of white space exceed its complexity bound) counts as not matching: the
// whole file name is the series. Nothing is thrown; text that is not valid UTF-8 fails only in
// the ordering, with the UTF-8 library's error.
class SeriesName {
public:
  // The pattern, matched against the whole file name (named groups base, volume, issue, part).
  static constexpr char Pattern[] =
      R"((?<base>(.+?))\s*-?\s*(\s(?:v|V|VO|vo|Vo|vol|Vol|VOL|volume|Volume|VOLUME|volume)#?\s?#?(?<volume>\d+))?\s*-?\s*(\s(?:i|I|Iss|ISS|iss|issue|Issue|ISSUE|#)?\s?(?<issue>\d+\.?\d*))?\s*-?\s*(\s(?:p|P|pt|Pt|Part|part|PART)#?\s?#?(?<part>\d+))?\s*-?\s*(\([^()]+\))?\s*)";

  // Parses the file name of `path`: the text after the last "/" and the last "\", without its
  // extension, trimmed.
  explicit SeriesName(const char* path);

  bool operator<(const SeriesName& other) const;

  const std::string& GetFileName() const { return fileName; }
  const std::string& GetSeries() const { return series; }
  const std::string& GetDisplayName() const { return displayName; }

private:
  // Sets series, display name and the three values from the texts of the pattern's groups.
  void SetParts(std::string_view base, std::string_view volumeText, std::string_view issueText,
                std::string_view partText);

  std::string fileName;
  std::string series;
  std::string displayName;
  std::optional<int> volume;
  std::optional<int> part;
  std::optional<double> issue;
  // Whether series is valid UTF-8, so the ordering may compare it without converting.
  bool seriesIsUtf8 = true;
};

} // namespace Quorvanta
