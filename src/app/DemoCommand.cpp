/*
 * Fills an engine with props that turn, circle, blink and change scale, runs it for the requested
 * stretch of game time and prints how much work that took. The behaviours reach the report through
 * g_counters, which Blinker and Breather raise and RunDemo zeroes before it builds the scene. The
 * engine is created before the first object and has been given the command line's seed by the time
 * the random speeds are drawn.
 */
#include "app/DemoCommand.h"

#include <chrono>
#include <cstdio>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace mtb::app {
namespace {

struct DemoCounters {
  long invokes = 0;
  long wakeUps = 0;
};
DemoCounters g_counters;

// Turns its object every frame.
class Spinner final : public Behaviour {
 public:
  float degreesPerSecond = 90;
  void Update() override { transform()->Rotate(Vector3(0, degreesPerSecond * Time::deltaTime(), 0)); }
};

// Circles its starting point once every few seconds on the physics clock.
class Orbiter final : public Behaviour {
 public:
  float radius = 2;   // metres
  float period = 4;   // seconds per lap
  void Start() override { centre_ = transform()->position(); }
  void FixedUpdate() override {
    // With a period of 4 s and a fixed step of 0.02 s, one step adds 360 * 0.02 / 4 = 1.8 degrees.
    angle_ += 360.0f * Time::fixedDeltaTime() / period;
    const Vector3 offset = Quaternion::Euler(0, angle_, 0) * Vector3(radius, 0, 0);
    transform()->SetPosition(centre_ + offset);
  }

 private:
  Vector3 centre_;
  float angle_ = 0;
};

// Blinks a child on and off by a repeating scheduled call.
class Blinker final : public Behaviour {
 public:
  void Start() override { InvokeRepeating(&Blinker::Blink, 0.5f, 0.5f); }
  void Blink() {
    // Counts the call even when there is no child to toggle.
    ++g_counters.invokes;
    if (Transform* light = transform()->GetChild(0)) light->gameObject()->SetActive(!light->gameObject()->activeSelf());
  }
};

// Breathes: a routine that waits a random time and changes the object's scale.
class Breather final : public Behaviour {
 public:
  void Start() override { StartCoroutine(Breathe()); }
  Routine Breathe() {
    for (;;) {
      co_await WaitForSeconds(Random::Range(0.2f, 1.0f));
      ++g_counters.wakeUps;
      transform()->SetLocalScale(Vector3::one * Random::Range(0.8f, 1.2f));
    }
  }
};

void BuildDemoScene(int objects) {
  BuildBatch batch;
  for (int i = 0; i < objects; ++i) {
    GameObject* object = GameObject::Create("Prop " + std::to_string(i));
    // Rows of 20, 3 units apart; i / 20 is a whole-number division that gives the row. Object 45
    // stands at x = 5 * 3 = 15, z = 2 * 3 = 6.
    object->transform()->SetPosition(Vector3(static_cast<float>(i % 20) * 3.0f, 0, static_cast<float>(i / 20) * 3.0f));
    object->AddComponent<Spinner>()->degreesPerSecond = Random::Range(30.0f, 180.0f);
    if (i % 2 == 0) object->AddComponent<Orbiter>()->period = Random::Range(2.0f, 6.0f);
    if (i % 5 == 0) {
      // Blink toggles child 0, so the light is created as the prop's first child.
      GameObject::Create("Light", object->transform());
      object->AddComponent<Blinker>();
    }
    if (i % 3 == 0) object->AddComponent<Breather>();
  }
}

}  // namespace

int RunDemo(const CommandArgs& args) {
  const double seconds = args.Number("seconds", 5, 0, 86400);
  const int objects = 300;
  g_counters = {};
  EngineSettings settings;
  settings.randomSeed = args.common.seed;
  Engine engine(settings);
  BuildDemoScene(objects);

  // Started after the scene is built, so the wall time covers only the frames.
  const auto started = std::chrono::steady_clock::now();
  engine.RunFor(static_cast<float>(seconds), args.common.FrameSeconds());
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

  std::printf("demo: %d objects for %.2f s of game time at %g frames per second\n", objects, Time::time(),
              static_cast<double>(args.common.framesPerSecond));
  std::printf("frames run: %llu\n", static_cast<unsigned long long>(engine.framesRun()));
  std::printf("fixed steps run: %llu\n", static_cast<unsigned long long>(engine.fixedStepCount()));
  std::printf("scheduled calls: %ld, routine wake-ups: %ld\n", g_counters.invokes, g_counters.wakeUps);
  std::printf("wall time: %.1f ms\n", wallMs);
  return 0;
}

}  // namespace mtb::app
