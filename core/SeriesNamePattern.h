#pragma once

#include <cstddef>
#include <string_view>

namespace Quorvanta {

// SeriesName::Pattern matched against a whole file name without a regular-expression engine: a
// walk written after the pattern that tries its lazy base, greedy repeats, optional groups and
// alternatives in the order a backtracking Perl engine does, so the first match it finds has the
// groups that engine gives. A (step, position) of the pattern that once failed is not tried
// again, so a match costs a few steps per character of the name, where the engine costs about
// 15 µs for an ordinary comic name.
//
// Names with a run of more than MaxWhiteSpaceRun white-space characters are declined: on long
// runs the engine gives up at its complexity bound (and the name then counts as not matching),
// which only the engine itself can tell. A test compares both on generated and kept names.
class SeriesNamePattern {
public:
  static constexpr std::size_t MaxWhiteSpaceRun = 2;

  enum class Result { Matched, NotMatched, Declined };

  // The texts of the named groups; empty for a group that took no part.
  struct Groups {
    std::string_view base, volume, issue, part;
  };

  // Matches `name` as a whole; `groups` is set only when the result is Matched.
  static Result Match(std::string_view name, Groups& groups);
};

} // namespace Quorvanta
