#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/core/MethodKey.h"
#include "platform/core/Object.h"

namespace mtb {

// The listener list of a UI control (a button's onClick, a slider's onValueChanged).
//  - Listeners run in the order they were added.
//  - Run-time listeners (AddListener) are what RemoveAllListeners removes; persistent listeners
//    are the control's authored wiring (scene builders) and stay.
//  - A listener added during Invoke waits for the next call; one removed during Invoke, or whose
//    target object has been destroyed, is skipped.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  uint64_t AddListener(Listener listener) { return Push(std::move(listener), {}, {}, {}, false); }
  template <class T>
  void AddListener(T* target, void (T::*method)(Args...)) {
    Push([target, method](Args... args) { (target->*method)(args...); }, target, MethodKey::Of(method),
         AliveHandle(target), false);
  }
  uint64_t AddPersistentListener(Listener listener) { return Push(std::move(listener), {}, {}, {}, true); }
  template <class T>
  void AddPersistentListener(T* target, void (T::*method)(Args...)) {
    Push([target, method](Args... args) { (target->*method)(args...); }, target, MethodKey::Of(method),
         AliveHandle(target), true);
  }

  void RemoveListener(uint64_t id) {
    for (auto& e : entries_)
      if (e->id == id) e->removed = true;
    Prune();
  }
  template <class T>
  void RemoveListener(T* target, void (T::*method)(Args...)) {
    const MethodKey key = MethodKey::Of(method);
    for (auto& e : entries_)
      if (!e->persistent && e->target == target && e->method == key) e->removed = true;
    Prune();
  }
  // Removes every run-time listener; persistent ones stay.
  void RemoveAllListeners() {
    for (auto& e : entries_)
      if (!e->persistent) e->removed = true;
    Prune();
  }

  void Invoke(Args... args) {
    const size_t count = entries_.size();
    ++depth_;
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
      std::shared_ptr<Entry> entry = entries_[i];
      if (!Live(*entry)) continue;
      entry->call(args...);
    }
    --depth_;
    Prune();
  }

  // Listeners that would run now (run-time and persistent).
  size_t listenerCount() const {
    size_t n = 0;
    for (const auto& e : entries_) n += Live(*e) ? 1 : 0;
    return n;
  }
  size_t persistentListenerCount() const {
    size_t n = 0;
    for (const auto& e : entries_) n += Live(*e) && e->persistent ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    uint64_t id;
    Listener call;
    const void* target;
    MethodKey method;
    HandleTable::Handle alive;  // generation 0: not tied to an engine object
    bool persistent;
    bool removed = false;
  };

  template <class T>
  static HandleTable::Handle AliveHandle(T* target) {
    if constexpr (std::is_base_of_v<Object, T>) return target->Handle();
    return {};
  }
  static bool Live(const Entry& e) { return !e.removed && (e.alive.generation == 0 || HandleTable::IsAlive(e.alive)); }
  uint64_t Push(Listener call, const void* target, MethodKey method, HandleTable::Handle alive, bool persistent) {
    const uint64_t id = nextId_++;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(call), target, method, alive, persistent}));
    return id;
  }
  void Prune() {
    if (depth_ == 0) std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace mtb
