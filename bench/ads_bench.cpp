// Cost of recording one analytics event (a cross-promotion display, as the adverts report it):
// AnalyticsService builds the line (sequence, UTC time with milliseconds, session, type, the
// escaped event id) and appends it with one write and a flush, so a crash loses nothing. The
// other side is the floor: fwrite + fflush of the same line, prebuilt. Both append to a file in
// the same directory, side by side in one run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDirectory.h"
#include "BenchRatios.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsService.h"

namespace mtb {
namespace {

constexpr const char* kEventId = "PellixAds:Displayed:Google:ICON:Pebble Brigade";

using bench::BenchDirectory;

void BM_AnalyticsDesignEvent(benchmark::State& state) {
  Log::SetEcho(false);
  BenchDirectory dir("ads");
  Engine engine;
  AnalyticsService::Initialize("bench-game-key", "bench-secret");
  for (auto _ : state) AnalyticsService::AddDesignEvent(kEventId);
}
BENCHMARK(BM_AnalyticsDesignEvent)->Repetitions(5)->ReportAggregatesOnly(false);

void BM_FwriteFlushSameLine(benchmark::State& state) {
  Log::SetEcho(false);
  BenchDirectory dir("ads");
  std::string line;
  {
    // The line exactly as the service writes it.
    Engine engine;
    AnalyticsService::Initialize("bench-game-key", "bench-secret");
    AnalyticsService::AddDesignEvent(kEventId);
    std::ifstream file(dir.path() / AnalyticsService::kFileName);
    for (std::string l; std::getline(file, l);) line = l;
  }
  line += '\n';
  std::FILE* out = std::fopen((dir.path() / "plain.jsonl").c_str(), "ab");
  for (auto _ : state) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
  }
  std::fclose(out);
  state.counters["bytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_FwriteFlushSameLine)->Repetitions(5)->ReportAggregatesOnly(false);

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter& r) {
    const double event = r.Seconds("BM_AnalyticsDesignEvent");
    const double floor = r.Seconds("BM_FwriteFlushSameLine");
    std::printf("analytics event: %.2f us, fwrite + fflush of the same line: %.2f us\n", event * 1e6, floor * 1e6);
    return std::vector<mtb::bench::RatioLine>{{"analytics_event_vs_fwrite", mtb::bench::SafeRatio(event, floor)}};
  });
}
