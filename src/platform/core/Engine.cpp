/*
 * Drives the frame loop and the orderly destruction of objects. Each frame advances the clocks,
 * runs the fixed steps that have come due, then updates, delayed calls, routines, late updates and
 * rendering, with the engine's systems called between these stages. Objects queued for destruction
 * stay alive until the end of the frame, when the queue is emptied. One engine at a time may
 * exist, reached through current_.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/core/EngineStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/HostYield.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneRuntime.h"
#include "platform/core/Time.h"

namespace mtb {
namespace {

// Systems are made on first use, which may be inside another system's step: the list may grow
// (and move) while it is walked. Those made during a walk join from the next one, as before.
template <class F>
void WalkSystems(const std::vector<EngineSystem*>& systems, F f) {
  const size_t count = systems.size();
  for (size_t i = 0; i < count; ++i) f(systems[i]);
}


// A function-local static is built on first use, so hooks can be added during static
// initialisation of other sources, whatever its order.
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

void RunResetHooks() {
  // Copied: a hook may register another while it runs.
  const auto hooks = ResetHooks();
  for (const auto& hook : hooks) hook();
}

}  // namespace

size_t Engine::NextSystemId() {
  static size_t next = 0;
  return next++;
}

void Engine::AddResetHook(std::function<void()> reset) { ResetHooks().push_back(std::move(reset)); }

Engine::Engine(EngineSettings settings) {
  if (current_) {
    std::fprintf(stderr, "mtb: a second engine was created while one is running\n");
    std::abort();
  }
  current_ = this;
  Time::s_ = {};
  Time::s_.fixedDeltaTime = settings.fixedDeltaTime;
  Time::s_.maximumDeltaTime = settings.maximumDeltaTime;
  Random::InitState(settings.randomSeed);
  RunResetHooks();
  scenes_ = std::make_unique<SceneRuntime>();
}

// The order matters: systems shut down while the scene objects still exist, then the objects go,
// then the remaining routines. current_ is cleared last, so destructors run from this body can
// still reach the engine.
Engine::~Engine() {
  shuttingDown_ = true;
  WalkSystems(systemOrder_, [&](EngineSystem* system) { system->Shutdown(); });
  scenes_->DestroyEverything();
  FlushDestroyQueue();
  coroutines_.StopEverything();
  scenes_.reset();
  systemOrder_.clear();
  systems_.clear();
  RunResetHooks();
  current_ = nullptr;
}

Engine& Engine::Current() {
  assert(current_ && "no engine is running");
  // Repeats the assert's test because assert vanishes in builds with NDEBUG.
  if (!current_) {
    std::fprintf(stderr, "mtb: engine used before one was created\n");
    std::abort();
  }
  return *current_;
}

void Engine::Frame(float realDeltaSeconds) {
  YieldToHostBetweenFrames();
  if (EngineStats::enabled()) {
    EngineStats::BeginFrame();
    RunFrame(realDeltaSeconds, true);
    EngineStats::EndFrame();
  } else {
    RunFrame(realDeltaSeconds, false);
  }
}

namespace {

// Runs one hook of every system, charged to each system's stats group when measuring.
template <class Hook>
void ForEachSystem(const std::vector<EngineSystem*>& systems, bool measured, Hook hook) {
  // Indexed over the size at the start: see WalkSystems.
  const size_t count = systems.size();
  if (!measured) {
    for (size_t i = 0; i < count; ++i) hook(*systems[i]);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    EngineSystem* system = systems[i];
    EngineStats::Scope scope(EngineStats::GroupOf(typeid(*system)));
    hook(*system);
  }
}

}  // namespace

void Engine::RunFrame(float realDeltaSeconds, bool measured) {
  // Written as a negation so that NaN, which fails every comparison, becomes zero along with
  // negative values.
  if (!(realDeltaSeconds >= 0)) realDeltaSeconds = 0;
  Time::State& t = Time::s_;
  ++t.frameCount;
  ++frames_;
  t.unscaledDeltaTime = realDeltaSeconds;
  t.unscaledTime += realDeltaSeconds;
  // Capped first, then scaled: 0.5 real seconds with a maximum of 0.1 and a time scale of 0.5
  // advance game time by 0.05, while the unscaled clock takes the full 0.5.
  t.deltaTime = std::min(realDeltaSeconds, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;

  registry_.RunStarts();
  RunFixedSteps(measured);
  ForEachSystem(systemOrder_, measured, [](EngineSystem& s) { s.AfterFixedSteps(); });

  ForEachSystem(systemOrder_, measured, [realDeltaSeconds](EngineSystem& s) { s.BeforeUpdate(realDeltaSeconds); });
  // A second pass, so behaviours that came into being during the fixed steps or BeforeUpdate can
  // get Start before the updates below.
  registry_.RunStarts();
  registry_.RunUpdates(measured);
  scheduler_.RunDue(t.time, t.unscaledTime);
  coroutines_.RunFrameWaits(t.frameCount);
  ForEachSystem(systemOrder_, measured, [](EngineSystem& s) { s.AfterUpdate(); });
  registry_.RunLateUpdates(measured);
  ForEachSystem(systemOrder_, measured, [](EngineSystem& s) { s.Render(); });

  ForEachSystem(systemOrder_, measured, [](EngineSystem& s) { s.EndOfFrame(); });
  FlushDestroyQueue();
  scenes_->EndOfFrame();
  registry_.Compact();
}

void Engine::RunFixedSteps(bool measured) {
  Time::State& t = Time::s_;
  // Both clocks add the same float steps in double precision, so a frame of exactly one step
  // length always runs exactly one step.
  while (t.fixedTime + t.fixedDeltaTime <= t.time) {
    // Advanced before the callbacks, so they see the time of their own step. With fixedTime 1.00,
    // a step of 0.02 and time 1.05, steps run at 1.02 and 1.04; the remaining 0.01 waits for a
    // later frame.
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    registry_.RunStarts();
    registry_.RunFixedUpdates(measured);
    const float dt = t.fixedDeltaTime;
    ForEachSystem(systemOrder_, measured, [dt](EngineSystem& s) { s.FixedStep(dt); });
    ForEachSystem(systemOrder_, measured, [](EngineSystem& s) { s.AfterFixedStep(); });
    t.inFixedStep = false;
    ++fixedSteps_;
  }
}

void Engine::RunFrames(int frames, float realDeltaSeconds) {
  for (int i = 0; i < frames; ++i) Frame(realDeltaSeconds);
}

// Measured on the unscaled clock, so it ends even when the time scale is zero. Whole frames are
// run: 1 second at 0.3 takes four. A delta that is zero, negative or NaN is refused, as the clock
// would not reach the end.
void Engine::RunFor(float seconds, float realDeltaSeconds) {
  if (!(realDeltaSeconds > 0)) return;
  const double end = Time::s_.unscaledTime + seconds - 1e-9;
  while (Time::s_.unscaledTime < end) Frame(realDeltaSeconds);
}

void Engine::QueueDestroy(Object* object) {
  if (!object || object->destroyQueued_) return;
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the Transform of an object is not allowed; destroy the GameObject instead");
    return;
  }
  // Marks the object so that a second request is ignored. The queue holds a Ref, which reads null
  // if the object dies before the flush.
  object->destroyQueued_ = true;
  destroyQueue_.emplace_back(object);
}

void Engine::FlushDestroyQueue() {
  // Destroying can queue more (OnDestroy destroying a partner); keep going until nothing is left.
  while (!destroyQueue_.empty()) {
    // Taken out as a batch, so callbacks can add to destroyQueue_ while this one is walked.
    std::vector<Ref<Object>> queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (const Ref<Object>& ref : queue)
      if (Object* object = ref.Get()) DestroyNow(object);
  }
}

// A Transform is also a Component, so its case must be tested before the general one.
void Engine::DestroyNow(Object* object) {
  if (!object || object->destroying_) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyGameObject(go);
  } else if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the Transform of an object is not allowed; destroy the GameObject instead");
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    DestroyComponent(component);
  }
}

// Works in passes over the subtree: mark, disable, then OnDestroy, and only then delete. Every
// OnDisable pass is thus over before the first OnDestroy.
void Engine::DestroyGameObject(GameObject* root) {
  // Mark the whole subtree first so that callbacks destroying any part of it do nothing.
  std::vector<GameObject*> subtree;
  std::vector<Transform*> stack{root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* object = t->gameObject();
    if (object->destroying_) continue;
    object->destroying_ = true;
    subtree.push_back(object);
    const auto& children = t->children();
    // Pushed in reverse so that the first child is popped first: a root with children B and C is
    // visited as root, B, B's descendants, C.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  // Held as Refs because a callback may delete a behaviour that is still waiting its turn.
  std::vector<Ref<Behaviour>> behaviours;
  for (GameObject* object : subtree)
    for (Component* c : object->components())
      if (Behaviour* b = c->AsBehaviour()) {
        // Also makes StartCoroutine refuse new routines from the callbacks below.
        b->destroying_ = true;
        behaviours.emplace_back(b);
      }
  for (const Ref<Behaviour>& ref : behaviours)
    if (Behaviour* b = ref.Get()) {
      coroutines_.StopAll(b);
      registry_.Sync(b);  // delivers OnDisable to what was enabled
    }
  // A behaviour that was never awoken gets no OnDestroy.
  for (const Ref<Behaviour>& ref : behaviours)
    if (Behaviour* b = ref.Get(); b && b->awoken_) b->OnDestroy();
  if (HandleTable::IsAlive(root->Handle())) delete root;
}

void Engine::DestroyComponent(Component* component) {
  component->destroying_ = true;
  // Taken while the component is surely alive. The callbacks may delete it, and the handle can
  // then be tested without touching the object.
  const HandleTable::Handle handle = component->Handle();
  if (Behaviour* b = component->AsBehaviour()) {
    coroutines_.StopAll(b);
    registry_.Sync(b);
    if (HandleTable::IsAlive(handle) && b->awoken_) b->OnDestroy();
  }
  if (!HandleTable::IsAlive(handle)) return;
  // Detached first, so the GameObject does not keep a pointer to a deleted component.
  component->gameObject()->Detach(component);
  delete component;
}

}  // namespace mtb
