// How much faster than real time the whole menu flow runs headless: the flow script of the tests
// (splash, main menu, level selection, loading screen, player selection, a race ridden by the
// autopilot, the result screen and back through the loading screen to the main menu), run by the
// same script runner `mtb script` uses. flow_vs_realtime is the flow's simulated real time (the sum
// of its frame times) divided by the wall time it took.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "BenchRatios.h"
#include "app/ScriptRunner.h"
#include "content/RegisterContent.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

constexpr const char* kFlowScript = MTB_SOURCE_DIR "/tests/content/scripts/flow-kit.mtb";
double g_simulatedSeconds = 0;

void BM_MenuFlow(benchmark::State& state) {
  Log::SetEcho(false);
  RegisterAllContent();
  const std::optional<std::string> script = FileIO::Read(kFlowScript);
  if (!script) {
    state.SkipWithError("the flow script is missing");
    return;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mtb-flow-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    PersistentData::SetDirectory(dir);  // a fresh save every round: the same race each time
    state.ResumeTiming();
    {
      Engine engine;
      std::ostringstream out;
      std::ostringstream err;
      app::ScriptRunner runner("flow-kit.mtb", 60, out, err);
      if (runner.Execute(*script) != app::ScriptRunner::kOk) {
        state.SkipWithError(("the flow failed: " + err.str()).c_str());
        break;
      }
      g_simulatedSeconds = Time::realtimeAsDouble();
    }
  }
  PersistentData::ClearOverride();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.counters["simulated_s"] = g_simulatedSeconds;
}
BENCHMARK(BM_MenuFlow)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter& r) {
    return std::vector<mtb::bench::RatioLine>{
        {"flow_vs_realtime", mtb::bench::SafeRatio(mtb::g_simulatedSeconds, r.Seconds("BM_MenuFlow"))}};
  });
}
