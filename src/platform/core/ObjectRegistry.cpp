/*
 * Keeps live objects and components in vectors and gives each entry its own index, so a removal
 * writes null there instead of shifting the rest; Compact later closes the gaps and renumbers.
 * Sync compares a behaviour's flags with what it has been told and makes the calls it is owed.
 * OnEnable queues a pending Start, and the per-frame runs reach a behaviour only once RunStarts
 * has started it. Callbacks may create or destroy behaviours mid-loop, so the loops hold weak
 * references or a count taken beforehand.
 */
#include "platform/core/ObjectRegistry.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineStats.h"
#include "platform/core/GameObject.h"

namespace mtb {

namespace {
// One count for every registry of the process, so a version read from an engine that has gone
// is never that of a later one built in the same place.
std::atomic<uint64_t> lastComponentsVersion{0};
// The first version given out is 1, leaving 0 to a registry that has not yet registered a
// component.
uint64_t NextComponentsVersion() { return lastComponentsVersion.fetch_add(1, std::memory_order_relaxed) + 1; }
}  // namespace

ObjectRegistry& ObjectRegistry::Current() { return Engine::Current().registry(); }

void ObjectRegistry::Register(GameObject* object) {
  object->registryIndex_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(object);
}

void ObjectRegistry::Unregister(GameObject* object) {
  // An entry is cleared only while it still holds this object, so a second call neither wipes a
  // neighbour's entry nor counts the hole twice.
  if (object->registryIndex_ < objects_.size() && objects_[object->registryIndex_] == object) {
    objects_[object->registryIndex_] = nullptr;
    ++holes_;
  }
}

void ObjectRegistry::Register(Component* component, uint8_t callbacks, bool isBehaviour) {
  component->registryIndex_ = static_cast<uint32_t>(components_.size());
  components_.push_back(component);
  componentsVersion_ = NextComponentsVersion();
  if (!isBehaviour) return;
  auto* b = static_cast<Behaviour*>(component);
  b->callbacks_ = callbacks;
  // Bit n of callbacks puts the behaviour in list n: 6 (binary 110) means Update and LateUpdate
  // but not FixedUpdate.
  for (int list = 0; list < 3; ++list) {
    if (callbacks & (1u << list)) {
      b->listIndex_[list] = static_cast<int32_t>(lists_[list].size());
      lists_[list].push_back(b);
    }
  }
  if (InBatch()) batch_.emplace_back(b);
}

void ObjectRegistry::Unregister(Component* component) {
  if (component->registryIndex_ < components_.size() && components_[component->registryIndex_] == component) {
    components_[component->registryIndex_] = nullptr;
    ++holes_;
    componentsVersion_ = NextComponentsVersion();
  }
}

void ObjectRegistry::UnregisterBehaviour(Behaviour* b) {
  {
    for (int list = 0; list < 3; ++list) {
      const int32_t index = b->listIndex_[list];
      if (index >= 0 && static_cast<size_t>(index) < lists_[list].size() && lists_[list][index] == b)
        lists_[list][index] = nullptr;
      b->listIndex_[list] = -1;
    }
  }
}

void ObjectRegistry::Sync(Behaviour* b) {
  GameObject* object = b->gameObject();
  if (!object->activeInHierarchy() || b->destroying_) {
    if (b->enableDelivered_) {
      // The flag drops before the call, so a Sync made from inside OnDisable does not deliver it
      // again.
      b->enableDelivered_ = false;
      b->OnDisable();
    }
    return;
  }
  // Taken before Awake, which may destroy the behaviour; afterwards even asking it for its handle
  // would read freed memory.
  const HandleTable::Handle handle = b->Handle();
  if (!b->awoken_) {
    if (InBatch()) return;  // EndBatch delivers it once the builder has set the fields
    b->awoken_ = true;
    b->Awake();
    if (!HandleTable::IsAlive(handle) || !object->activeInHierarchy() || b->destroying_) return;
  }
  // Read after Awake, so a behaviour that switches itself off there gets no OnEnable.
  const bool shouldRun = b->enabled_;
  if (shouldRun && !b->enableDelivered_) {
    b->enableDelivered_ = true;
    b->OnEnable();
    if (HandleTable::IsAlive(handle) && !b->started_) QueueStart(b);
  } else if (!shouldRun && b->enableDelivered_) {
    b->enableDelivered_ = false;
    b->OnDisable();
  }
}

void ObjectRegistry::EndBatch() {
  if (--batchDepth_ > 0) return;
  batchDepth_ = 0;
  // With the depth already at 0, Sync now delivers Awake; the list is moved out so that a batch
  // opened by one of those calls fills a fresh one.
  std::vector<Ref<Behaviour>> batch = std::move(batch_);
  batch_.clear();
  for (const Ref<Behaviour>& ref : batch)
    if (Behaviour* b = ref.Get()) Sync(b);
}

void ObjectRegistry::QueueStart(Behaviour* b) {
  if (b->startQueued_) return;
  b->startQueued_ = true;
  pendingStart_.emplace_back(b);
}

void ObjectRegistry::RunStarts() {
  if (pendingStart_.empty()) return;
  // Moved out, so a Start queued by a running Start waits for the next RunStarts.
  std::vector<Ref<Behaviour>> pending = std::move(pendingStart_);
  pendingStart_.clear();
  for (const Ref<Behaviour>& ref : pending) {
    Behaviour* b = ref.Get();
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->enableDelivered_) continue;  // a disabled one is queued again on OnEnable
    b->started_ = true;
    b->Start();
  }
}

template <class Call>
void ObjectRegistry::RunList(int list, Call call, bool measured) {
  std::vector<Behaviour*>& entries = lists_[list];
  const size_t count = entries.size();  // behaviours added meanwhile wait for the next frame
  if (!measured) {
    for (size_t i = 0; i < count; ++i) {
      Behaviour* b = entries[i];
      if (b && b->enableDelivered_ && b->started_) call(b);
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = entries[i];
    if (!b || !b->enableDelivered_ || !b->started_) continue;
    EngineStats::Scope scope(EngineStats::GroupOf(typeid(*b), EngineStats::kOtherComponents));
    call(b);
  }
}

void ObjectRegistry::RunFixedUpdates(bool measured) {
  RunList(0, [](Behaviour* b) { b->FixedUpdate(); }, measured);
}
void ObjectRegistry::RunUpdates(bool measured) {
  RunList(1, [](Behaviour* b) { b->Update(); }, measured);
}
void ObjectRegistry::RunLateUpdates(bool measured) {
  RunList(2, [](Behaviour* b) { b->LateUpdate(); }, measured);
}

void ObjectRegistry::ForEachActiveBehaviour(const std::function<void(Behaviour&)>& visit) {
  std::vector<Ref<Behaviour>> active;
  for (Component* c : components_)
    if (Behaviour* b = c->AsBehaviour(); b && b->enableDelivered_) active.emplace_back(b);
  for (const Ref<Behaviour>& ref : active)
    if (Behaviour* b = ref.Get(); b && b->enableDelivered_) visit(*b);
}

// Must not run during RunList, whose count could then exceed the shrunken list. componentsVersion_
// stays as it is: the set of components is unchanged, though their indices move.
void ObjectRegistry::Compact() {
  // Closing the holes walks every live entry, so waiting until they are a fair share of the books
  // keeps the cost of a removal from growing with the size of the scene (a crowded race drops a
  // skid mark most frames).
  if (holes_ == 0 || holes_ * kLiveEntriesPerHole < objects_.size() + components_.size()) return;
  // With 400 entries in both vectors, nulls included, 49 holes (392) return above and 50 (400) get
  // here.
  holes_ = 0;
  std::erase(objects_, nullptr);
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->registryIndex_ = static_cast<uint32_t>(i);
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<uint32_t>(i);
  for (int list = 0; list < 3; ++list) {
    std::erase(lists_[list], nullptr);
    for (size_t i = 0; i < lists_[list].size(); ++i) lists_[list][i]->listIndex_[list] = static_cast<int32_t>(i);
  }
}

}  // namespace mtb
