#pragma once
// Shared by the benchmark programs: runs the registered benchmarks, remembers each one's best
// time per iteration, and prints `ratio NAME VALUE` lines after the benchmark table, so targets are
// judged on timings measured side by side in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace mtb::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal: piped output is parsed, and an escape code in front of the first
  // `ratio` line hides it from a parser anchored at the line start.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      const double perIteration = run.GetAdjustedRealTime();  // in the run's time unit
      const double seconds = perIteration / benchmark::GetTimeUnitMultiplier(run.time_unit);  // units per second
      auto it = best_.find(name);
      best_[name] = it == best_.end() ? seconds : std::min(it->second, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Best seconds per iteration of a benchmark, or 0 when it did not run.
  double Seconds(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> best_;
};

struct RatioLine {
  std::string name;
  double value;
};

// Runs everything registered, then prints the ratio lines that `compute` returns.
template <class Compute>
int RunAndPrintRatios(int argc, char** argv, Compute compute) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::vector<RatioLine> lines = compute(reporter);
  std::fflush(stdout);
  for (const RatioLine& line : lines) std::printf("ratio %s %.3f\n", line.name.c_str(), line.value);
  return 0;
}

inline double SafeRatio(double a, double b) { return b > 0 ? a / b : 0.0; }

}  // namespace mtb::bench
