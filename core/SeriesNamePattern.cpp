#include "core/SeriesNamePattern.h"

#include <cstdint>
#include <iterator>
#include <locale>
#include <vector>

#include "core/SeriesName.h"

namespace Quorvanta {

namespace {

// \s and \d of the pattern in the classic locale.
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The alternatives of the three words, in the pattern's order (the engine tries them so).
constexpr std::string_view volumeWords[] = {"v",   "V",   "VO",     "vo",     "Vo",     "vol",
                                            "Vol", "VOL", "volume", "Volume", "VOLUME", "volume"};
constexpr std::string_view issueWords[] = {"i",     "I",     "Iss",   "ISS", "iss",
                                           "issue", "Issue", "ISSUE", "#"};
constexpr std::string_view partWords[] = {"p", "P", "pt", "Pt", "Part", "part", "PART"};

// What follows the base, one step per part of the pattern:
//   \s*-?\s* (volume)? \s*-?\s* (issue)? \s*-?\s* (part)? \s*-?\s* (\([^()]+\))? \s* end
enum Step { Gap0, Volume, Gap1, Issue, Gap2, Part, Gap3, Bracketed, Trailing, StepCount };

class Walk {
public:
  Walk(std::string_view name, SeriesNamePattern::Groups& groups) : s(name), groups(groups) {
    const std::size_t words = (StepCount * (name.size() + 1) + 63) / 64;
    if (words > std::size(local)) {
      heap.assign(words, 0);
      failed = heap.data();
    }
  }

  // Whether the pattern from `step` on matches s[p..] to its end, setting the groups of the
  // first match in the engine's order.
  bool From(Step step, std::size_t p) {
    const std::size_t known = step * (s.size() + 1) + p;
    const std::uint64_t bit = std::uint64_t(1) << (known % 64);
    if (failed[known / 64] & bit)
      return false;
    if (Try(step, p))
      return true;
    failed[known / 64] |= bit;
    return false;
  }

private:
  bool Try(Step step, std::size_t p) {
    switch (step) {
    case Gap0:
    case Gap1:
    case Gap2:
    case Gap3:
      return Gap(p, Step(step + 1));
    case Volume:
      return Optional(groups.volume, p, Gap1,
                      [&] { return Numbered(volumeWords, false, p, groups.volume, Gap1); });
    case Issue:
      return Optional(groups.issue, p, Gap2,
                      [&] { return Numbered(issueWords, true, p, groups.issue, Gap2); });
    case Part:
      return Optional(groups.part, p, Gap3,
                      [&] { return Numbered(partWords, false, p, groups.part, Gap3); });
    case Bracketed:
      return InBrackets(p) || From(Trailing, p);
    case Trailing:
      return p + Spaces(p) == s.size();
    case StepCount:
      break;
    }
    return false;
  }

  std::size_t Spaces(std::size_t p) const {
    std::size_t count = 0;
    while (p + count < s.size() && IsSpace(s[p + count]))
      ++count;
    return count;
  }

  std::size_t Digits(std::size_t p) const {
    std::size_t count = 0;
    while (p + count < s.size() && IsDigit(s[p + count]))
      ++count;
    return count;
  }

  bool At(std::size_t p, char c) const { return p < s.size() && s[p] == c; }

  // `(...)?`, greedy: the group first; without it, the group took no part.
  template <typename Body>
  bool Optional(std::string_view& group, std::size_t p, Step next, Body body) {
    if (body())
      return true;
    group = {};
    return From(next, p);
  }

  // \s*-?\s* then `next`; every repeat greedy.
  bool Gap(std::size_t p, Step next) {
    const std::size_t run = Spaces(p);
    for (std::size_t first = run + 1; first-- > 0;) {
      const std::size_t q = p + first;
      if (At(q, '-'))
        for (std::size_t second = Spaces(q + 1) + 1; second-- > 0;)
          if (From(next, q + 1 + second))
            return true;
      for (std::size_t second = run - first + 1; second-- > 0;)
        if (From(next, q + second))
          return true;
    }
    return false;
  }

  // \s(?:words) then, for the issue, (?:...)? \s? (\d+\.?\d*); else #?\s?#? (\d+).
  template <std::size_t N>
  bool Numbered(const std::string_view (&words)[N], bool issue, std::size_t p,
                std::string_view& group, Step next) {
    if (!(p < s.size() && IsSpace(s[p])))
      return false;
    for (const std::string_view word : words)
      if (s.substr(p + 1, word.size()) == word &&
          (issue ? SpaceThenIssue(p + 1 + word.size(), group, next)
                 : HashesThenNumber(p + 1 + word.size(), group, next)))
        return true;
    return issue && SpaceThenIssue(p + 1, group, next);
  }

  // #?\s?#?(\d+)
  bool HashesThenNumber(std::size_t p, std::string_view& group, Step next) {
    for (const std::size_t a : Optionally(At(p, '#'), p))
      for (const std::size_t b : Optionally(a < s.size() && IsSpace(s[a]), a))
        for (const std::size_t c : Optionally(At(b, '#'), b))
          for (std::size_t digits = Digits(c); digits > 0; --digits) {
            group = s.substr(c, digits);
            if (From(next, c + digits))
              return true;
          }
    return false;
  }

  // \s?(\d+\.?\d*)
  bool SpaceThenIssue(std::size_t p, std::string_view& group, Step next) {
    for (const std::size_t start : Optionally(p < s.size() && IsSpace(s[p]), p))
      for (std::size_t whole = Digits(start); whole > 0; --whole)
        for (const std::size_t point : Optionally(At(start + whole, '.'), start + whole))
          for (std::size_t fraction = Digits(point) + 1; fraction-- > 0;) {
            group = s.substr(start, point + fraction - start);
            if (From(next, point + fraction))
              return true;
          }
    return false;
  }

  // \([^()]+\) then the trailing white space; [^()]+ can only end before the ")".
  bool InBrackets(std::size_t p) {
    if (!At(p, '('))
      return false;
    std::size_t q = p + 1;
    while (q < s.size() && s[q] != '(' && s[q] != ')')
      ++q;
    return q > p + 1 && At(q, ')') && From(Trailing, q + 1);
  }

  // The positions after `x?` at p, greedy: past x when `present`, then p itself.
  struct Choices {
    std::size_t values[2];
    std::size_t count;
    const std::size_t* begin() const { return values; }
    const std::size_t* end() const { return values + count; }
  };
  static Choices Optionally(bool present, std::size_t p) {
    return present ? Choices{{p + 1, p}, 2} : Choices{{p, p}, 1};
  }

  std::string_view s;
  SeriesNamePattern::Groups& groups;
  // One bit by step and position: that step failed there. On the stack for names of up to
  // about 280 bytes.
  std::uint64_t local[40] = {};
  std::vector<std::uint64_t> heap;
  std::uint64_t* failed = local;
};

bool HasLongWhiteSpaceRun(std::string_view name) {
  std::size_t run = 0;
  for (const char c : name) {
    run = IsSpace(c) ? run + 1 : 0;
    if (run > SeriesNamePattern::MaxWhiteSpaceRun)
      return true;
  }
  return false;
}

} // namespace

SeriesNamePattern::Result SeriesNamePattern::Match(std::string_view name, Groups& groups) {
  if (HasLongWhiteSpaceRun(name))
    return Result::Declined;
  Groups found;
  Walk walk(name, found);
  // (?<base>(.+?)): the shortest base that lets the rest match.
  for (std::size_t base = 1; base <= name.size(); ++base)
    if (walk.From(Gap0, base)) {
      found.base = name.substr(0, base);
      groups = found;
      return Result::Matched;
    }
  return Result::NotMatched;
}

const boost::regex& SeriesNamePattern::Engine() {
  static const boost::regex engine = [] {
    boost::regex compiled;
    compiled.imbue(std::locale::classic());
    compiled.assign(SeriesName::Pattern, boost::regex::perl);
    return compiled;
  }();
  return engine;
}

} // namespace Quorvanta
