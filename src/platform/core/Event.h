#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/core/MethodKey.h"
#include "platform/core/Object.h"

namespace mtb {

// A multicast list of handlers with identity (target + method), like the events game code
// subscribes to when enabled and leaves when disabled.
//  - Handlers run in subscription order.
//  - Remove takes away the last matching subscription.
//  - Handlers added during a call wait for the next call; handlers removed during a call, and
//    handlers whose target object has been destroyed, are skipped, so nothing runs on a dead
//    object.
template <class... Args>
class Event {
 public:
  template <class T>
  void Add(T* target, void (T::*method)(Args...)) {
    Entry entry{target, MethodKey::Of(method), {}, [target, method](Args... args) { (target->*method)(args...); }};
    if constexpr (std::is_base_of_v<Object, T>) entry.alive = target->Handle();
    entries_.push_back(std::make_shared<Entry>(std::move(entry)));
  }
  template <class T>
  void Remove(T* target, void (T::*method)(Args...)) {
    RemoveLast(target, MethodKey::Of(method));
  }
  void Add(void (*function)(Args...)) {
    entries_.push_back(std::make_shared<Entry>(Entry{reinterpret_cast<const void*>(function), {}, {}, function}));
  }
  void Remove(void (*function)(Args...)) { RemoveLast(reinterpret_cast<const void*>(function), {}); }
  // A lambda subscription, identified by a key of the caller's choosing.
  void Add(const void* key, std::function<void(Args...)> handler) {
    entries_.push_back(std::make_shared<Entry>(Entry{key, {}, {}, std::move(handler)}));
  }
  void Remove(const void* key) { RemoveLast(key, {}); }

  void Invoke(Args... args) {
    const size_t count = entries_.size();
    ++depth_;
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
      std::shared_ptr<Entry> entry = entries_[i];  // keeps the handler alive if removed meanwhile
      if (entry->removed) continue;
      if (entry->alive.generation != 0 && !HandleTable::IsAlive(entry->alive)) continue;
      entry->call(args...);
    }
    if (--depth_ == 0) Prune();
  }
  void operator()(Args... args) { Invoke(args...); }

  size_t Count() const {
    size_t n = 0;
    for (const auto& e : entries_)
      n += e->removed || (e->alive.generation != 0 && !HandleTable::IsAlive(e->alive)) ? 0 : 1;
    return n;
  }
  bool IsEmpty() const { return Count() == 0; }
  void Clear() {
    for (auto& e : entries_) e->removed = true;
    if (depth_ == 0) entries_.clear();
  }

 private:
  struct Entry {
    const void* target;
    MethodKey method;
    HandleTable::Handle alive;  // generation 0: not an engine object
    std::function<void(Args...)> call;
    bool removed = false;
  };

  void RemoveLast(const void* target, const MethodKey& method) {
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& e = *entries_[i];
      if (!e.removed && e.target == target && e.method == method) {
        e.removed = true;
        if (depth_ == 0) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Prune() {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
      return e->removed || (e->alive.generation != 0 && !HandleTable::IsAlive(e->alive));
    });
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  int depth_ = 0;
};

}  // namespace mtb
