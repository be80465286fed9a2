// The cost of the bike's own logic: a physics step of N bikes (bicycle_code and its two wheel
// colliders, pedalling on the hills course) against the same number of bare two-wheel bodies
// riding alike, measured side by side; and the same for the bikes as a race runs them, with their
// riders, pedals and animators.
//
// Riding alike: the bare bodies have the bike's mass, body box and wheels, and each step they are
// given what the bikes gave their physics in the same step of the same ride (recorded beforehand
// from the bikes): the centre of mass, drag, and each wheel's torques, steering, spring and grip.
// So both sides ride the same line and pay for the same wheel rays and centre-of-mass moves, and
// what the ratio shows is what the bike's code costs. The bare side checks every second that it is
// still where the bike was, and is put back there if not (counted as `strays`).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
constexpr int kSettleSteps = 50;    // settle and get rolling, untimed
constexpr int kStepsPerLap = 400;   // 8 s of riding
constexpr float kPedal = 0.8992806f;
constexpr size_t kStepsBetweenPoses = 50;

// Where bike i of n stands on the hills course: rows of eight, ten metres apart.
Vector3 Slot(const LevelFile& level, int i) {
  const float x = -35.0f + 10.0f * static_cast<float>(i % 8);
  const float z = level.startPosition.z + 12.0f * static_cast<float>(i / 8);
  return {x, level.terrain.HeightAt(x, z) + 0.1f, z};
}

// What one bike gave its physics in one step, and every kStepsBetweenPoses steps where its body
// was at the start of that step.
struct StepDrive {
  struct Wheel {
    float motor = 0, brake = 0, steer = 0;  // N·m, N·m, degrees
    float forcePoint = 0;                   // metres
    float spring = 0;                       // N/m
    float sidewaysStiffness = 1;
  };
  Vector3 centerOfMass;  // local, metres
  float drag = 0, angularDrag = 0;
  Wheel wheels[2];  // front, rear
  bool hasPose = false;
  Vector3 position, velocity, angularVelocity;
  Quaternion rotation;
};
using Tape = std::vector<StepDrive>;
using Recording = std::vector<Tape>;  // [bike][step]

StepDrive::Wheel WheelDrive(const WheelCollider& w) {
  return {w.motorTorque(), w.brakeTorque(), w.steerAngle(), w.forceAppPointDistance(), w.suspensionSpring().spring,
          w.sidewaysFriction().stiffness};
}

// Added after every bike, so it runs after their scripts in each fixed step: takes down what
// reaches the physics.
class DriveRecorder final : public Behaviour {
 public:
  std::vector<Ref<bicycle_code>> bikes;
  Recording* recording = nullptr;

  void FixedUpdate() override {
    for (size_t k = 0; k < bikes.size(); ++k) {
      const bicycle_code& bike = *bikes[k];
      const Rigidbody& body = *bike.m_Rigidbody;
      Tape& tape = (*recording)[k];
      StepDrive d;
      d.centerOfMass = body.centerOfMass();
      d.drag = body.drag();
      d.angularDrag = body.angularDrag();
      d.wheels[0] = WheelDrive(*bike.coll_frontWheel);
      d.wheels[1] = WheelDrive(*bike.coll_rearWheel);
      if (tape.size() % kStepsBetweenPoses == 0) {
        d.hasPose = true;
        d.position = body.position();
        d.rotation = body.rotation();
        d.velocity = body.velocity();
        d.angularVelocity = body.angularVelocity();
      }
      tape.push_back(d);
    }
  }
};

// A bare body's driver: each step gives the body and its wheels what the bike gave its own, and
// every second checks the body is where the bike's was.
class DriveReplay final : public Behaviour {
 public:
  Ref<Rigidbody> body;
  Ref<WheelCollider> wheels[2];  // front, rear
  const Tape* tape = nullptr;
  size_t step = 0;
  int strays = 0;

  void FixedUpdate() override {
    if (step >= tape->size()) return;  // the ride is over: coast on
    const StepDrive& d = (*tape)[step++];
    Rigidbody& b = *body;
    if (b.centerOfMass() != d.centerOfMass) b.SetCenterOfMass(d.centerOfMass);
    b.SetDrag(d.drag);
    b.SetAngularDrag(d.angularDrag);
    for (int i = 0; i < 2; ++i) {
      WheelCollider& w = *wheels[i];
      const StepDrive::Wheel& in = d.wheels[i];
      w.SetMotorTorque(in.motor);
      w.SetBrakeTorque(in.brake);
      w.SetSteerAngle(in.steer);
      w.SetForceAppPointDistance(in.forcePoint);
      if (w.suspensionSpring().spring != in.spring) {
        JointSpring s = w.suspensionSpring();
        s.spring = in.spring;
        w.SetSuspensionSpring(s);
      }
      if (w.sidewaysFriction().stiffness != in.sidewaysStiffness) {
        WheelFrictionCurve c = w.sidewaysFriction();
        c.stiffness = in.sidewaysStiffness;
        w.SetSidewaysFriction(c);
      }
    }
    // Looked at as the recording did, after the centre of mass moved (which moves the body's
    // origin, and so the rounding of the pose read back). The first step puts the body exactly
    // where the bike's started: placing it can round its height differently.
    const bool first = step == 1;
    if (d.hasPose && (first || b.position() != d.position || b.rotation() != d.rotation ||
                      b.velocity() != d.velocity || b.angularVelocity() != d.angularVelocity)) {
      strays += first ? 0 : 1;
      transform()->SetPositionAndRotation(d.position, d.rotation);
      b.SetVelocity(d.velocity);
      b.SetAngularVelocity(d.angularVelocity);
    }
  }
};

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

BikeTuning Trail() {
  std::string error;
  return *BikeTuning::Load("trail", error);
}

// The bike as the game builds it, with or without its rider and pedal assembly; with `recording`,
// what the bikes give their physics is taken down.
void AddBikesOf(World& w, int n, bool riders, Recording* recording) {
  const BikeTuning tuning = Trail();
  BuildBatch batch;
  auto* race = GameObject::Create("RaceManager")->AddComponent<MTBManager>();
  race->startGame = true;
  std::vector<Ref<bicycle_code>> bikes;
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
    b.hub->Vertical = kPedal;
    bikes.emplace_back(b.bike);
  }
  if (recording) {
    recording->assign(static_cast<size_t>(n), {});
    auto* recorder = GameObject::Create("DriveRecorder")->AddComponent<DriveRecorder>();
    recorder->bikes = std::move(bikes);
    recorder->recording = recording;
  }
}

// The bike's body with no game logic: its mass, body box and two wheels, placed and set up as the
// bike sets up its own at start, driven by a recorded ride.
void AddBareBodies(World& w, const Recording& ride) {
  const BikeTuning t = Trail();
  BuildBatch batch;
  for (size_t i = 0; i < ride.size(); ++i) {
    GameObject* root = GameObject::Create("bare " + std::to_string(i));
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(t.mass);
    body->SetInertiaTensor(t.inertiaTensor);
    body->SetCenterOfMass(Vector3(0, t.normalCoM, 0));
    auto* box = root->AddComponent<BoxCollider>();
    box->SetCenter(t.bodyCentre);
    box->SetSize(t.bodySize);
    PhysicMaterial frame;
    frame.name = "Frame";
    frame.dynamicFriction = frame.staticFriction = t.bodyFriction;
    box->SetSharedMaterial(frame);
    auto* driver = root->AddComponent<DriveReplay>();
    driver->body = body;
    driver->tape = &ride[i];
    int k = 0;
    for (float z : {t.frontWheelZ, t.rearWheelZ}) {
      // The bike lowers its rear wheel mount by a twentieth at start.
      const float y = z == t.rearWheelZ ? t.wheelColliderHeight - t.wheelColliderHeight / 20.0f : t.wheelColliderHeight;
      GameObject* wheelObject = GameObject::Create("wheel", root->transform());
      wheelObject->transform()->SetLocalPosition(Vector3(0, y, z));
      auto* wheel = wheelObject->AddComponent<WheelCollider>();
      wheel->SetRadius(t.wheelRadius);
      wheel->SetMass(t.wheelMass);
      wheel->SetSuspensionDistance(t.suspensionDistance);
      wheel->SetForceAppPointDistance(t.forceAppPointDistance);
      wheel->SetSuspensionSpring(z == t.rearWheelZ ? t.rearSpring : t.frontSpring);
      wheel->SetForwardFriction(t.forwardFriction);
      wheel->SetSidewaysFriction(t.sidewaysFriction);
      driver->wheels[k++] = wheel;
    }
    root->transform()->SetPosition(Slot(w.level, static_cast<int>(i)));  // placed last, as the bikes are
  }
}

enum class Side { Bikes, BikesWithRiders, BareLikeBikes, BareLikeRiders };

bool Riders(Side side) { return side == Side::BikesWithRiders || side == Side::BareLikeRiders; }
bool Bare(Side side) { return side == Side::BareLikeBikes || side == Side::BareLikeRiders; }

constexpr int kLongestRide = 2000;  // steps after settling, the longest stretch any measurement rides

// The ride of n bikes (with or without riders) from their slots, settling included, recorded once.
const Recording& Ride(bool riders, int n) {
  static std::map<std::pair<bool, int>, Recording> rides;
  auto [it, fresh] = rides.try_emplace({riders, n});
  if (fresh) {
    World w = MakeWorld();
    AddBikesOf(w, n, riders, &it->second);
    w.engine->RunFrames(kSettleSteps + kLongestRide, kStep);
  }
  return it->second;
}

World Build(Side side, int n) {
  const Recording* ride = Bare(side) ? &Ride(Riders(side), n) : nullptr;  // one engine at a time
  World w = MakeWorld();
  if (ride)
    AddBareBodies(w, *ride);
  else
    AddBikesOf(w, n, Riders(side), nullptr);
  return w;
}

// How a side rode: mean speed and the share of wheels on the ground over the steps sampled, and
// the bare bodies' strays from the recorded line.
struct RideCheck {
  double kmh = 0, grounded = 0;
  long samples = 0;
  int strays = 0;
  void Take(int n) {
    double speed = 0, onGround = 0;
    for (Rigidbody* body : Object::FindObjectsOfType<Rigidbody>()) speed += body->velocity().magnitude() * 3.6;
    for (WheelCollider* wheel : Object::FindObjectsOfType<WheelCollider>()) onGround += wheel->isGrounded() ? 1 : 0;
    kmh += speed / n;
    grounded += onGround / (2.0 * n);
    ++samples;
  }
  void TakeStrays() {
    for (DriveReplay* d : Object::FindObjectsOfType<DriveReplay>()) strays += d->strays;
  }
  double MeanKmh() const { return samples ? kmh / static_cast<double>(samples) : 0; }
  double MeanGrounded() const { return samples ? grounded / static_cast<double>(samples) : 0; }
};

// Each lap starts afresh from the slots, so however long the benchmark runs the riders stay on
// the hills and the bare bodies have a recorded ride to follow.
void BM_Step(benchmark::State& state, Side side) {
  const int n = static_cast<int>(state.range(0));
  if (Bare(side)) Ride(Riders(side), n);  // recorded before the clock runs
  RideCheck check;
  World w;
  int steps = 0;
  for (auto _ : state) {
    if (steps % kStepsPerLap == 0) {
      state.PauseTiming();
      if (w.engine) check.TakeStrays();
      w = World{};
      w = Build(side, n);
      w.engine->RunFrames(kSettleSteps, kStep);
      state.ResumeTiming();
    }
    w.engine->Frame(kStep);  // one fixed step per frame
    if (++steps % 50 == 0) {
      state.PauseTiming();
      check.Take(n);
      state.ResumeTiming();
    }
  }
  check.TakeStrays();
  state.counters["km/h"] = check.MeanKmh();
  state.counters["grounded"] = check.MeanGrounded();
  state.counters["strays"] = check.strays;
}

void BM_BikeStep(benchmark::State& state) { BM_Step(state, Side::Bikes); }
void BM_BikeWithRiderStep(benchmark::State& state) { BM_Step(state, Side::BikesWithRiders); }
void BM_BareLikeBikeStep(benchmark::State& state) { BM_Step(state, Side::BareLikeBikes); }
void BM_BareLikeRiderStep(benchmark::State& state) { BM_Step(state, Side::BareLikeRiders); }
BENCHMARK(BM_BikeStep)->Arg(1)->Arg(12)->Arg(48);
BENCHMARK(BM_BareLikeBikeStep)->Arg(1)->Arg(12)->Arg(48);
BENCHMARK(BM_BikeWithRiderStep)->Arg(1)->Arg(12)->Arg(48);
BENCHMARK(BM_BareLikeRiderStep)->Arg(1)->Arg(12)->Arg(48);

int MeasuredSteps(int bikes) { return bikes == 1 ? kLongestRide : bikes == 12 ? 300 : 100; }

// The machine is shared and its load comes and goes, so the printed ratios come from paired
// rounds: each round times the same steps of the same ride on both sides one after the other, and
// the ratio is the median of the rounds'.
double SecondsPerStep(Side side, int bikes, int steps) {
  World w = Build(side, bikes);
  w.engine->RunFrames(kSettleSteps, kStep);
  const auto start = std::chrono::steady_clock::now();
  w.engine->RunFrames(steps, kStep);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
}

double PairedRatio(bool riders, int bikes) {
  constexpr int kRounds = 9;
  const int steps = MeasuredSteps(bikes);
  const Side logic = riders ? Side::BikesWithRiders : Side::Bikes;
  const Side bare = riders ? Side::BareLikeRiders : Side::BareLikeBikes;
  Ride(riders, bikes);
  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round)
    ratios.push_back(SecondsPerStep(logic, bikes, steps) / SecondsPerStep(bare, bikes, steps));
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

// Rides the measured stretch once on each side, untimed, looking at every step: both must ride
// alike (mean speed and grounded share within 5 %) for the ratio to mean what it says.
void RodeAlike(bool riders, int bikes) {
  const int steps = MeasuredSteps(bikes);
  RideCheck sides[2];
  const Side each[2] = {riders ? Side::BikesWithRiders : Side::Bikes, riders ? Side::BareLikeRiders : Side::BareLikeBikes};
  for (int s = 0; s < 2; ++s) {
    World w = Build(each[s], bikes);
    w.engine->RunFrames(kSettleSteps, kStep);
    for (int i = 0; i < steps; ++i) {
      w.engine->Frame(kStep);
      sides[s].Take(bikes);
    }
    sides[s].TakeStrays();
  }
  auto within = [](double a, double b) { return std::fabs(a - b) <= 0.05 * std::max(std::fabs(a), std::fabs(b)); };
  const bool alike = within(sides[0].MeanKmh(), sides[1].MeanKmh()) &&
                     within(sides[0].MeanGrounded(), sides[1].MeanGrounded());
  std::printf("%s x%d: %.2f km/h, %.3f grounded; bare bodies alike: %.2f km/h, %.3f grounded, %d strays; rode alike: %s\n",
              riders ? "bikes with riders" : "bikes", bikes, sides[0].MeanKmh(), sides[0].MeanGrounded(),
              sides[1].MeanKmh(), sides[1].MeanGrounded(), sides[1].strays, alike ? "yes" : "no");
}

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter&) {
    std::vector<mtb::bench::RatioLine> lines;
    for (bool riders : {false, true})
      for (int n : {1, 12, 48}) {
        mtb::RodeAlike(riders, n);
        lines.push_back({std::string(riders ? "bike_with_rider_vs_bare_body_" : "bike_step_vs_bare_body_") +
                             std::to_string(n),
                         mtb::PairedRatio(riders, n)});
      }
    return lines;
  });
}
