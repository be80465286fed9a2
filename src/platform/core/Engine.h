#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CoroutineRunner.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Scheduler.h"

namespace mtb {

class SceneRuntime;
class GameObject;
class Component;

// A service that hooks into the frame loop (physics, input, audio, rendering). Each hook is called
// for every system in the order the systems were first used.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FixedStep(float /*dt*/) {}     // after every FixedUpdate of a fixed step
  virtual void AfterFixedStep() {}           // after the step itself: trigger callbacks
  virtual void AfterFixedSteps() {}          // once per frame after all fixed steps
  virtual void BeforeUpdate(float /*unscaledDt*/) {}  // input sampling
  virtual void AfterUpdate() {}              // after Update and due routines: animators
  virtual void Render() {}
  virtual void EndOfFrame() {}
  virtual void Shutdown() {}                 // before the engine destroys every object
};

struct EngineSettings {
  float fixedDeltaTime = 0.02f;           // seconds per physics step
  float maximumDeltaTime = 1.0f / 3.0f;   // cap on one frame's game time
  uint32_t randomSeed = 12345;
};

// One running game: objects, clocks, scheduled work, scenes and systems. Exactly one engine is
// current at a time; tests build a fresh one each.
//
// Frame order: pending Start calls; fixed steps (FixedUpdate, physics, triggers) for each whole
// fixedDeltaTime of accumulated game time; input; Update; due calls and routines; animators;
// LateUpdate; rendering; end-of-frame destruction and scene loading.
class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent() { return current_; }

  void Frame(float realDeltaSeconds);
  void RunFrames(int frames, float realDeltaSeconds);
  // Runs frames of realDeltaSeconds until at least `seconds` of real time have passed.
  void RunFor(float seconds, float realDeltaSeconds);

  template <class T>
  T& System();
  template <class T>
  T* FindSystem() const;

  ObjectRegistry& registry() { return registry_; }
  Scheduler& scheduler() { return scheduler_; }
  CoroutineRunner& coroutines() { return coroutines_; }
  SceneRuntime& scenes() { return *scenes_; }

  uint64_t fixedStepCount() const { return fixedSteps_; }
  uint64_t framesRun() const { return frames_; }
  void QueueDestroy(Object* object);
  void FlushDestroyQueue();
  // Runs OnDisable/OnDestroy and frees the object (and, for a GameObject, its subtree) now.
  void DestroyNow(Object* object);
  bool isShuttingDown() const { return shuttingDown_; }

  // Process-wide state kept outside the engine (static singletons, settings caches) registers a
  // reset here so that every new engine starts from a clean run; PerEngine does it for a slot.
  static void AddResetHook(std::function<void()> reset);

 static size_t NextSystemId();

 private:
  void RunFrame(float realDeltaSeconds, bool measured);  // measured: charge the stats groups
  void RunFixedSteps(bool measured);
  void DestroyGameObject(GameObject* object);
  void DestroyComponent(Component* component);

  static inline Engine* current_ = nullptr;
  ObjectRegistry registry_;
  Scheduler scheduler_;
  CoroutineRunner coroutines_;
  std::unique_ptr<SceneRuntime> scenes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;  // indexed by system id
  std::vector<EngineSystem*> systemOrder_;
  std::vector<Ref<Object>> destroyQueue_;
  uint64_t fixedSteps_ = 0;
  uint64_t frames_ = 0;
  bool shuttingDown_ = false;
};

template <class T>
size_t SystemIdOf() {
  static const size_t id = Engine::NextSystemId();
  return id;
}

template <class T>
T& Engine::System() {
  const size_t id = SystemIdOf<T>();
  if (id >= systems_.size()) systems_.resize(id + 1);
  if (!systems_[id]) {
    systems_[id] = std::make_unique<T>();
    systemOrder_.push_back(systems_[id].get());
  }
  return static_cast<T&>(*systems_[id]);
}

template <class T>
T* Engine::FindSystem() const {
  const size_t id = SystemIdOf<T>();
  return id < systems_.size() ? static_cast<T*>(systems_[id].get()) : nullptr;
}

}  // namespace mtb
