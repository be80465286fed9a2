#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Ref.h"

namespace mtb {

class Behaviour;
class Component;
class GameObject;

// The engine's books of live objects and components, in creation order, and the lists of
// behaviours that take each per-frame call. Also delivers Awake/OnEnable/Start/OnDisable so that
// they always agree with each object's active state and each behaviour's enabled flag.
class ObjectRegistry {
 public:
  static ObjectRegistry& Current();

  // Creation order; destroyed entries read null until Compact closes the holes (at the end of a
  // frame, once there are enough of them).
  const std::vector<GameObject*>& objects() const { return objects_; }
  const std::vector<Component*>& components() const { return components_; }
  // Changes whenever a component is added or removed, so that a walker of components() (the
  // renderer, each frame) can keep what it found until the set changes. No two registries of a
  // process share a version.
  uint64_t componentsVersion() const { return componentsVersion_; }

  void Register(GameObject* object);
  void Unregister(GameObject* object);
  void Register(Component* component, uint8_t callbacks, bool isBehaviour);
  void Unregister(Component* component);
  void UnregisterBehaviour(Behaviour* behaviour);  // from ~Behaviour, while the type is still known

  // Delivers the calls a behaviour is owed now (Awake, OnEnable or OnDisable). Inside a build
  // batch they wait for the batch to end, so builders can set fields before Awake reads them.
  void Sync(Behaviour* behaviour);
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  bool InBatch() const { return batchDepth_ > 0; }

  void RunStarts();
  // measured: each call charged to its class's stats group (EngineStats)
  void RunFixedUpdates(bool measured = false);
  void RunUpdates(bool measured = false);
  void RunLateUpdates(bool measured = false);
  void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& visit);
  void Compact();

 private:
  void QueueStart(Behaviour* behaviour);
  template <class Call>
  void RunList(int list, Call call, bool measured);

  std::vector<GameObject*> objects_;
  std::vector<Component*> components_;
  std::vector<Behaviour*> lists_[3];  // FixedUpdate, Update, LateUpdate
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<Ref<Behaviour>> batch_;
  int batchDepth_ = 0;
  size_t holes_ = 0;  // null entries in objects_ and components_ since the last Compact
  static constexpr size_t kLiveEntriesPerHole = 8;
  uint64_t componentsVersion_ = 0;
};

// Defers Awake/OnEnable of everything created in its scope to its end (scene builds, templates).
class BuildBatch {
 public:
  BuildBatch() { ObjectRegistry::Current().BeginBatch(); }
  ~BuildBatch() { ObjectRegistry::Current().EndBatch(); }
  BuildBatch(const BuildBatch&) = delete;
  BuildBatch& operator=(const BuildBatch&) = delete;
};

}  // namespace mtb
