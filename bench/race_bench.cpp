// The cost of racing: one simulated second of a race on the long course with the player and eleven
// computer riders (ranking, AI, progress tracker, autopilot, HUD, screens, chase camera, bikes and
// physics), against the bikes and physics alone: the same twelve bikes on the same course replaying
// the inputs the race gave them, step by step, and kept on the race's line, with nothing else in
// the scene. Prints how many times faster than real time the race runs and what the race logic
// adds to the bikes; the heap allocations of a steady race frame with 12 and with 60 bikes (a
// replacement operator new counts them); and what a bike costs in a 60-bike race against the
// 12-bike one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "content/RegisterContent.h"
#include "content/bike/BikeTemplate.h"
#include "content/levels/CourseBuilder.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "race/AI.h"

// Every heap allocation of the program passes here, so the benchmark can count those of a steady
// race frame.
namespace {
size_t g_allocations = 0;
void* CountedAlloc(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace mtb {
namespace {

constexpr char kLevel[] = "race-long";
constexpr int kOpponents = 11;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;
// Both worlds start afresh every two simulated minutes, well before the first rider finishes, so
// every measured second is one of racing.
constexpr int kSecondsPerRace = 120;

// What a bike's drivers gave it in one physics step, and once a second where the bike was.
struct StepInput {
  float vertical = 0, horizontal = 0, verticalShift = 0, horizontalShift = 0, steerAngle = 0;
  bool brake = false;
  bool hasPose = false;
  Vector3 position, velocity, angularVelocity;
  Quaternion rotation;
};
using Recording = std::vector<std::vector<StepInput>>;  // [bike][step]
constexpr size_t kStepsBetweenPoses = 50;

// Runs after the bike and its AI in every physics step (it is added last): records what they
// wrote, or writes it back in a replay. A replay left to itself drifts away from the race within
// seconds (the race's riders steer by where they are), so once a second it also puts the bike
// back where the race had it.
class InputTape final : public Behaviour {
 public:
  Ref<bicycle_code> bike;
  std::vector<StepInput>* tape = nullptr;
  bool replay = false;
  size_t step = 0;

  void FixedUpdate() override {
    controlHub& hub = *bike->outsideControls;
    WheelCollider& front = *bike->coll_frontWheel;
    Rigidbody& body = *bike->m_Rigidbody;
    Transform& t = *bike->transform();
    if (!replay) {
      StepInput in;
      in.vertical = hub.Vertical;
      in.horizontal = hub.Horizontal;
      in.verticalShift = hub.VerticalMassShift;
      in.horizontalShift = hub.HorizontalMassShift;
      in.steerAngle = front.steerAngle();
      in.brake = hub.rearBrakeOn;
      if (tape->size() % kStepsBetweenPoses == 0) {
        in.hasPose = true;
        in.position = t.position();
        in.rotation = t.rotation();
        in.velocity = body.velocity();
        in.angularVelocity = body.angularVelocity();
      }
      tape->push_back(in);
      return;
    }
    const StepInput& in = (*tape)[step++ % tape->size()];
    hub.Vertical = in.vertical;
    hub.Horizontal = in.horizontal;
    hub.VerticalMassShift = in.verticalShift;
    hub.HorizontalMassShift = in.horizontalShift;
    hub.rearBrakeOn = in.brake;
    if (bike->isAIBike) front.SetSteerAngle(in.steerAngle);
    if (in.hasPose) {
      t.SetPositionAndRotation(in.position, in.rotation);
      body.SetVelocity(in.velocity);
      body.SetAngularVelocity(in.angularVelocity);
    }
  }
};

struct World {
  std::unique_ptr<Engine> engine;
  std::optional<BuiltRace> race;
};

[[noreturn]] void Fail(const std::string& error) {
  std::fprintf(stderr, "race_bench: %s\n", error.c_str());
  std::exit(1);
}

World Race(Recording* record, int opponents = kOpponents) {
  Log::SetEcho(false);
  World w;
  w.engine = std::make_unique<Engine>();
  RegisterAllContent();
  RaceOptions options;
  options.opponents = opponents;
  options.countdownSeconds = 0;
  options.driverControls = false;  // as `mtb race` runs it: the autopilot rides
  std::string error;
  w.race = BuildRace(kLevel, options, error);
  if (!w.race) Fail(error);
  DriveByAutopilot(*w.race);
  if (record) {
    BuildBatch batch;
    std::vector<BuiltBike> bikes = {w.race->player};
    bikes.insert(bikes.end(), w.race->opponents.begin(), w.race->opponents.end());
    record->assign(bikes.size(), {});
    for (size_t k = 0; k < bikes.size(); ++k) {
      auto* tape = bikes[k].root->AddComponent<InputTape>();
      tape->bike = bikes[k].bike;
      tape->tape = &(*record)[k];
    }
  }
  return w;
}

World RaceOnly() { return Race(nullptr); }

// The race's twelve bikes as the race builds them and where it puts them, without a race manager
// (so no hold at the start and no ranking), AI, tracker, HUD, screens or camera.
World BikesReplaying(Recording& tapes) {
  Log::SetEcho(false);
  World w;
  w.engine = std::make_unique<Engine>();
  RegisterAllContent();
  RaceOptions options;
  options.opponents = kOpponents;
  std::string error;
  auto level = LevelFile::Load(kLevel, error);
  if (!level) Fail(error);
  auto settings = RaceSettings::Read(*level, error);
  if (!settings) Fail(error);
  BuildBatch batch;
  BuildCourse(*level);
  for (int k = 0; k <= kOpponents; ++k) {
    const bool player = k == 0;
    const std::string bikeName = player ? settings->playerBike : settings->opponents[static_cast<size_t>(k - 1) % settings->opponents.size()].bike;
    auto tuning = BikeTuning::Load(bikeName, error);
    if (!tuning) Fail(error);
    BuiltBike b = BuildBike(*tuning, player ? BikeRole::Player : BikeRole::Opponent, "rigid_bike " + std::to_string(k));
    Vector3 at = player ? level->startPosition : settings->GridSlot(k - 1, level->startPosition, level->startYaw);
    at.y = player ? at.y : level->terrain.HeightAt(at.x, at.z) + 0.1f;
    b.root->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, level->startYaw, 0));
    if (auto* ai = b.root->GetComponent<AI>()) Object::DestroyImmediate(ai);
    b.bike->setPath(nullptr);  // initialised, without a course
    auto* tape = b.root->AddComponent<InputTape>();
    tape->bike = b.bike;
    tape->tape = &tapes[static_cast<size_t>(k)];
    tape->replay = true;
  }
  return w;
}

Recording& Tapes() {
  static Recording tapes = [] {
    Recording r;
    World w = Race(&r);
    w.engine->RunFrames(kSecondsPerRace * kFramesPerSecond, kFrame);
    return r;
  }();
  return tapes;
}

// Both sides must ride alike for the comparison to hold: the bikes' mean speed and their crashes,
// taken at the end of every stretch measured.
struct RideCheck {
  double speed = 0, crashes = 0;
  int samples = 0;
  void Take() {
    const auto bikes = Object::FindObjectsOfType<bicycle_code>();
    double sum = 0;
    for (const bicycle_code* bike : bikes) {
      sum += bike->bikeSpeed;
      crashes += bike->crashCount();
    }
    speed += bikes.empty() ? 0 : sum / static_cast<double>(bikes.size());
    ++samples;
  }
  void Report(benchmark::State& state) const {
    state.counters["km/h"] = samples ? speed / samples : 0;
    state.counters["crashes"] = crashes;
  }
};

template <class Make>
void Run(benchmark::State& state, Make make) {
  World w = make();
  RideCheck check;
  int seconds = 0;
  for (auto _ : state) {
    w.engine->RunFrames(kFramesPerSecond, kFrame);
    if (++seconds % kSecondsPerRace == 0) {
      state.PauseTiming();
      check.Take();
      w = World{};
      w = make();
      state.ResumeTiming();
    }
  }
  if (seconds % kSecondsPerRace != 0) check.Take();
  check.Report(state);
}

void BM_RaceSecond(benchmark::State& state) { Run(state, RaceOnly); }
void BM_BikesAndPhysicsSecond(benchmark::State& state) {
  Recording& tapes = Tapes();
  Run(state, [&] { return BikesReplaying(tapes); });
}
BENCHMARK(BM_RaceSecond)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BikesAndPhysicsSecond)->Unit(benchmark::kMillisecond)->MinTime(3);

// The machine is shared and its load comes and goes, so the ratios come from paired rounds: in
// each round the race and the bikes alone run the same stretch of the race one after the other,
// and the printed figures are the medians over the rounds.
struct Paired {
  double raceSeconds;   // wall seconds per simulated second, median
  double ratio;         // race / bikes alone, median of the rounds
};

template <class Make>
double TimeStretch(Make make, int fromSecond, int seconds) {
  World w = make();
  w.engine->RunFrames(fromSecond * kFramesPerSecond, kFrame);
  const auto start = std::chrono::steady_clock::now();
  w.engine->RunFrames(seconds * kFramesPerSecond, kFrame);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / seconds;
}

Paired MeasurePaired() {
  constexpr int kRounds = 9;
  constexpr int kSeconds = 3;
  Recording& tapes = Tapes();
  std::vector<double> race, ratio;
  for (int round = 0; round < kRounds; ++round) {
    const int from = 5 + 10 * round;  // different stretches of the race, all before the finish
    const double r = TimeStretch(RaceOnly, from, kSeconds);
    const double b = TimeStretch([&] { return BikesReplaying(tapes); }, from, kSeconds);
    race.push_back(r);
    ratio.push_back(r / b);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return {median(race), median(ratio)};
}

// What one more bike costs as the grid grows: a second of a 60-bike race against a second of the
// 12-bike race, per bike, in paired rounds (median).
double PerBikeCost60Vs12() {
  constexpr int kRounds = 5;
  constexpr int kSeconds = 2;
  std::vector<double> ratio;
  for (int round = 0; round < kRounds; ++round) {
    const int from = 5 + 10 * round;
    const double small = TimeStretch([] { return Race(nullptr, 11); }, from, kSeconds) / 12;
    const double large = TimeStretch([] { return Race(nullptr, 59); }, from, kSeconds) / 60;
    ratio.push_back(large / small);
  }
  std::sort(ratio.begin(), ratio.end());
  return ratio[ratio.size() / 2];
}

// Heap allocations per frame once the race runs: ten seconds in, over the next ten.
double AllocationsPerFrame(int opponents = kOpponents) {
  World w = Race(nullptr, opponents);
  w.engine->RunFrames(10 * kFramesPerSecond, kFrame);
  const size_t before = g_allocations;
  w.engine->RunFrames(10 * kFramesPerSecond, kFrame);
  return static_cast<double>(g_allocations - before) / (10 * kFramesPerSecond);
}

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter&) {
    const double allocations = mtb::AllocationsPerFrame();
    const double allocations60 = mtb::AllocationsPerFrame(59);
    const mtb::Paired paired = mtb::MeasurePaired();
    const double perBike = mtb::PerBikeCost60Vs12();
    std::printf("paired rounds: a race second costs %.2f ms of wall time\n", paired.raceSeconds * 1000);
    return std::vector<mtb::bench::RatioLine>{
        {"race_times_faster_than_real_time", 1.0 / paired.raceSeconds},
        {"race_vs_bikes_and_physics", paired.ratio},
        {"allocations_per_frame", allocations},
        {"allocations_per_frame_60_bikes", allocations60},
        {"per_bike_cost_60_vs_12", perBike},
    };
  });
}
