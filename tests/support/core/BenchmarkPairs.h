#pragma once

// For benchmarks that print each measured operation beside its floor: a console reporter that
// also keeps the real time per iteration of every run, and the closing table with the ratios.
// Header only, for the bench targets (which link Google Benchmark).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QuorvantaTest {

class PairReporter : public benchmark::ConsoleReporter {
public:
  // Real time per iteration, in the unit of each run, by benchmark name; for a run with
  // repetitions and a "min" statistic, the fastest repetition.
  std::map<std::string, double> times;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name.empty() || run.aggregate_name == "min")
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
  }

  // One line per (measured, floor) pair that ran: both times and measured / floor.
  void PrintPairs(const std::vector<std::pair<std::string, std::string>>& pairs,
                  const char* unit = "ms") const {
    std::printf("\n%-28s %11s %3s %11s %3s %7s\n", "operation", "measured", unit, "floor", unit,
                "ratio");
    for (const auto& [measured, floor] : pairs) {
      if (!times.count(measured) || !times.count(floor))
        continue;
      const double a = times.at(measured);
      const double b = times.at(floor);
      std::printf("%-28s %15.3f %15.3f %7.2f\n", measured.c_str(), a, b, a / b);
    }
  }
};

} // namespace QuorvantaTest
