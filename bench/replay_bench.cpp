// The cost of recording and the speed of replaying: seconds of the long course's race with the
// player and eleven computer riders as `mtb race` runs it, plain, with the recording tape on the
// player's bike (what every race now carries), and replayed from that recording in place of the
// autopilot (what `mtb replay` runs). Prints what the tape adds to a race step, measured both as
// the difference of the paired races and as the tape's own work per step in a running race, and
// how much faster than the race a replay runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "content/RegisterContent.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "content/replay/RaceTape.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace mtb {
namespace {

constexpr char kLevel[] = "race-long";
constexpr int kOpponents = 11;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;
constexpr int kStepsPerSecond = 50;
constexpr int kSecondsPerRace = 120;  // before the first rider finishes

enum class Mode { Plain, Recorded, Replayed };

struct World {
  std::unique_ptr<Engine> engine;
  std::optional<BuiltRace> race;
  Ref<RaceTape> tape;
  int seconds = 0;
};

[[noreturn]] void Fail(const std::string& error) {
  std::fprintf(stderr, "replay_bench: %s\n", error.c_str());
  std::exit(1);
}

const Replay& Recording();

std::unique_ptr<World> Build(Mode mode) {
  Log::SetEcho(false);
  auto w = std::make_unique<World>();
  w->engine = std::make_unique<Engine>();
  RegisterAllContent();
  RaceOptions options;
  options.opponents = kOpponents;
  options.countdownSeconds = 0;
  options.driverControls = false;
  std::string error;
  w->race = BuildRace(kLevel, options, error);
  if (!w->race) Fail(error);
  if (mode != Mode::Replayed) DriveByAutopilot(*w->race);
  if (mode == Mode::Recorded) w->tape = RaceTape::Record(*w->race);
  if (mode == Mode::Replayed) w->tape = RaceTape::Play(*w->race, Recording());
  return w;
}

const Replay& Recording() {
  static const Replay replay = [] {
    auto w = Build(Mode::Recorded);
    w->engine->RunFrames(kSecondsPerRace * kFramesPerSecond, kFrame);
    Replay r;
    r.runs = w->tape->replay.runs;
    r.checks = w->tape->replay.checks;
    return r;
  }();
  return replay;
}

void RaceSecond(benchmark::State& state, Mode mode) {
  Recording();
  std::unique_ptr<World> w = Build(mode);
  for (auto _ : state) {
    if (w->seconds == kSecondsPerRace) {
      state.PauseTiming();
      w.reset();
      w = Build(mode);
      state.ResumeTiming();
    }
    w->engine->RunFrames(kFramesPerSecond, kFrame);
    ++w->seconds;
  }
  if (mode == Mode::Replayed && w->tape && w->tape->mismatch()) state.SkipWithError("the replay left its recording");
}

void BM_RaceSecond(benchmark::State& state) { RaceSecond(state, Mode::Plain); }
void BM_RecordedRaceSecond(benchmark::State& state) { RaceSecond(state, Mode::Recorded); }
void BM_ReplayedRaceSecond(benchmark::State& state) { RaceSecond(state, Mode::Replayed); }
BENCHMARK(BM_RaceSecond)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RecordedRaceSecond)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReplayedRaceSecond)->Unit(benchmark::kMillisecond)->MinTime(2);

// The tape's own work in a running race: its step (input sample, pose for the ghost, checkpoint
// count, a pose hash every 50th) and its end-of-frame read of the hub.
void BM_TapeStep(benchmark::State& state) {
  std::unique_ptr<World> w = Build(Mode::Recorded);
  w->engine->RunFrames(10 * kFramesPerSecond, kFrame);
  RaceTape& tape = *w->tape;
  int steps = 0;
  for (auto _ : state) {
    tape.FixedUpdate();
    tape.LateUpdate();
    if (++steps == 100000) {  // keeps the recording a race's size
      state.PauseTiming();
      tape.replay.runs.clear();
      steps = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TapeStep)->Unit(benchmark::kNanosecond)->MinTime(1);

// The machine is shared and its load comes and goes, so the paired figures come from rounds that
// run the three kinds of race one after the other over the same stretch.
double SecondsPerRaceSecond(Mode mode, int seconds) {
  std::unique_ptr<World> w = Build(mode);
  const auto start = std::chrono::steady_clock::now();
  w->engine->RunFrames(seconds * kFramesPerSecond, kFrame);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / seconds;
}

struct Paired {
  double recordingCost;  // (recorded − plain) / plain, median of the rounds
  double replaySpeed;    // plain / replayed, median of the rounds
};

Paired MeasurePaired() {
  constexpr int kRounds = 7;
  constexpr int kSeconds = 20;
  std::vector<double> cost, speed;
  for (int round = 0; round < kRounds; ++round) {
    const double plain = SecondsPerRaceSecond(Mode::Plain, kSeconds);
    const double recorded = SecondsPerRaceSecond(Mode::Recorded, kSeconds);
    const double replayed = SecondsPerRaceSecond(Mode::Replayed, kSeconds);
    cost.push_back((recorded - plain) / plain);
    speed.push_back(plain / replayed);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return {median(cost), median(speed)};
}

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter& r) {
    const mtb::Paired paired = mtb::MeasurePaired();
    const double raceStep = r.Seconds("BM_RaceSecond") / mtb::kStepsPerSecond;
    return std::vector<mtb::bench::RatioLine>{
        {"tape_step_vs_race_step_target_max_0.02", mtb::bench::SafeRatio(r.Seconds("BM_TapeStep"), raceStep)},
        {"recorded_race_cost_vs_race_target_max_0.02", paired.recordingCost},
        {"replay_speed_vs_race_target_min_1", paired.replaySpeed},
    };
  });
}
