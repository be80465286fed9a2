// The cost of the bike's own logic: a physics step of N bikes (bicycle_code and its two wheel
// colliders, pedalling on the hills course) against the same number of bare two-wheel bodies with
// the same mass, colliders and drive, measured side by side; and the same bikes as a race runs
// them, with their riders, pedals and animators.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "bike/pedalControls.h"
#include "content/RegisterContent.h"
#include "content/bike/BikeTemplate.h"
#include "content/levels/CourseBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "race/MTBManager.h"

namespace mtb {
namespace {

constexpr float kStep = 0.02f;
constexpr int kStepsPerLap = 400;  // 8 s of riding

// Where bike i of n stands on the hills course: rows of eight, ten metres apart.
Vector3 Slot(const LevelFile& level, int i) {
  const float x = -35.0f + 10.0f * static_cast<float>(i % 8);
  const float z = level.startPosition.z + 12.0f * static_cast<float>(i / 8);
  return {x, level.terrain.HeightAt(x, z) + 0.1f, z};
}

struct World {
  std::unique_ptr<Engine> engine;
  LevelFile level;
};

World MakeWorld() {
  Log::SetEcho(false);
  World w;
  w.engine = std::make_unique<Engine>();
  RegisterAllContent();
  std::string error;
  w.level = *LevelFile::Load("hills", error);
  BuildBatch batch;
  BuildCourse(w.level);
  return w;
}

// The bike as the game builds it, with or without its rider and pedal assembly.
void AddBikesOf(World& w, int n, bool riders) {
  std::string error;
  const BikeTuning tuning = *BikeTuning::Load("trail", error);
  BuildBatch batch;
  auto* race = GameObject::Create("RaceManager")->AddComponent<MTBManager>();
  race->startGame = true;
  for (int i = 0; i < n; ++i) {
    BuiltBike b = BuildBike(tuning, BikeRole::Player, "rigid_bike " + std::to_string(i));
    b.root->SetTag("Untagged");
    b.root->transform()->SetPosition(Slot(w.level, i));
    if (!riders) {
      Object::DestroyImmediate(b.rider->gameObject());
      Object::DestroyImmediate(b.pedals);
      b.bike->rider = nullptr;
    }
    b.bike->gameManager = race;
    b.bike->isAIBike = true;  // initialised at start, no steering input
    b.hub->Vertical = 0.8992806f;
  }
}
// The simulation component and its wheels alone.
void AddBikes(World& w, int n) { AddBikesOf(w, n, false); }
// Everything a race's bike runs: rider, pedals and animator too.
void AddBikesWithRiders(World& w, int n) { AddBikesOf(w, n, true); }

// The same body with no game logic: mass, body box and two wheels, driven by a fixed torque.
void AddBareBodies(World& w, int n) {
  std::string error;
  const BikeTuning t = *BikeTuning::Load("trail", error);
  BuildBatch batch;
  for (int i = 0; i < n; ++i) {
    GameObject* root = GameObject::Create("bare " + std::to_string(i));
    root->transform()->SetPosition(Slot(w.level, i));
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(t.mass);
    body->SetInertiaTensor(t.inertiaTensor);
    body->SetCenterOfMass(Vector3(0, t.normalCoM, 0));
    // The drag the bike gives itself at its cruising speed, so both sides ride alike.
    body->SetDrag(9.0f / 250.0f * t.airRes);
    body->SetAngularDrag(7.5f);
    auto* box = root->AddComponent<BoxCollider>();
    box->SetCenter(t.bodyCentre);
    box->SetSize(t.bodySize);
    for (float z : {t.frontWheelZ, t.rearWheelZ}) {
      GameObject* wheelObject = GameObject::Create("wheel", root->transform());
      wheelObject->transform()->SetLocalPosition(Vector3(0, t.wheelColliderHeight, z));
      auto* wheel = wheelObject->AddComponent<WheelCollider>();
      wheel->SetRadius(t.wheelRadius);
      wheel->SetMass(t.wheelMass);
      wheel->SetSuspensionDistance(t.suspensionDistance);
      wheel->SetSuspensionSpring(t.frontSpring);
      wheel->SetForwardFriction(t.forwardFriction);
      wheel->SetSidewaysFriction(t.sidewaysFriction);
      if (z < 0) wheel->SetMotorTorque(t.LegsPower * 20 * 0.8992806f);
    }
  }
}

template <void (*Add)(World&, int)>
void BM_Step(benchmark::State& state) {
  World w = MakeWorld();
  Add(w, static_cast<int>(state.range(0)));
  w.engine->RunFrames(50, kStep);  // settle and get rolling
  // Every few seconds the riders go back to their slots (keeping their speed), so however long the
  // benchmark runs they stay on the hills instead of riding off the end of the course.
  std::vector<Rigidbody*> bodies = Object::FindObjectsOfType<Rigidbody>();
  int steps = 0;
  for (auto _ : state) {
    w.engine->Frame(kStep);  // one fixed step per frame
    if (++steps % kStepsPerLap == 0) {
      state.PauseTiming();
      for (size_t i = 0; i < bodies.size(); ++i) {
        Transform* t = bodies[i]->transform();
        t->SetPositionAndRotation(Slot(w.level, static_cast<int>(i)), Quaternion::Euler(0, 0, 0));
      }
      state.ResumeTiming();
    }
  }
  // Both sides must be riding alike for the comparison to hold: wheels on the ground, rolling.
  double grounded = 0, speed = 0;
  for (WheelCollider* wheel : Object::FindObjectsOfType<WheelCollider>()) grounded += wheel->isGrounded() ? 1 : 0;
  for (Rigidbody* body : Object::FindObjectsOfType<Rigidbody>()) speed += body->velocity().magnitude() * 3.6;
  state.counters["grounded"] = grounded / static_cast<double>(2 * state.range(0));
  state.counters["km/h"] = speed / static_cast<double>(state.range(0));
}

void BM_BikeStep(benchmark::State& state) { BM_Step<AddBikes>(state); }
void BM_BikeWithRiderStep(benchmark::State& state) { BM_Step<AddBikesWithRiders>(state); }
void BM_BareBodyStep(benchmark::State& state) { BM_Step<AddBareBodies>(state); }
BENCHMARK(BM_BikeStep)->Arg(1)->Arg(12)->Arg(48);
BENCHMARK(BM_BikeWithRiderStep)->Arg(1)->Arg(12)->Arg(48);
BENCHMARK(BM_BareBodyStep)->Arg(1)->Arg(12)->Arg(48);

// The machine is shared and its load comes and goes, so the printed ratios come from paired
// rounds: each round times the same number of steps of both worlds one after the other, and the
// ratio is the median of the rounds'.
template <void (*Add)(World&, int)>
double SecondsPerStep(int bikes, int steps) {
  World w = MakeWorld();
  Add(w, bikes);
  w.engine->RunFrames(50, kStep);
  const auto start = std::chrono::steady_clock::now();
  w.engine->RunFrames(steps, kStep);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
}

template <void (*Add)(World&, int)>
double PairedRatio(int bikes) {
  constexpr int kRounds = 9;
  const int steps = bikes == 1 ? 2000 : bikes == 12 ? 300 : 100;  // well short of a lap
  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round)
    ratios.push_back(SecondsPerStep<Add>(bikes, steps) / SecondsPerStep<AddBareBodies>(bikes, steps));
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter&) {
    std::vector<mtb::bench::RatioLine> lines;
    for (int n : {1, 12, 48})
      lines.push_back({"bike_step_vs_bare_body_" + std::to_string(n), mtb::PairedRatio<mtb::AddBikes>(n)});
    for (int n : {1, 12, 48})
      lines.push_back(
          {"bike_with_rider_vs_bare_body_" + std::to_string(n), mtb::PairedRatio<mtb::AddBikesWithRiders>(n)});
    return lines;
  });
}
