#pragma once

#include <cstddef>
#include <string_view>

#include <boost/regex.hpp>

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
// which only the engine itself can tell; Engine() is the pattern compiled for them. A test
// compares both on generated and kept names.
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

  // SeriesName::Pattern compiled once, on first use (thread-safe), in the classic locale so that
  // \s and \d stay ASCII white space and digits whatever the process locale is; shared by every
  // user of the pattern.
  static const boost::regex& Engine();
};

} // namespace Quorvanta
