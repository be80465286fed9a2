#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/core/MethodKey.h"
#include "platform/core/Object.h"

namespace mtb {

// A parameterless notification whose handlers are identified by object and method, raised over
// a copy of the handler list taken when it is raised: every handler subscribed at that moment
// runs, even one that an earlier handler of the same call removes, and one added meanwhile waits
// for the next call. (The engine's Event skips handlers removed mid-call; the fader's rule "each
// pending load runs its completion once" needs the copy.) Handlers of destroyed objects are
// skipped and dropped.
class MulticastNotification {
 public:
  template <class T>
  void Add(T* target, void (T::*method)()) {
    Entry entry{target, MethodKey::Of(method), {}, [target, method] { (target->*method)(); }};
    if constexpr (std::is_base_of_v<Object, T>) entry.alive = target->Handle();
    entries_.push_back(std::move(entry));
  }
  // Removes the most recent subscription of that object and method.
  template <class T>
  void Remove(T* target, void (T::*method)()) {
    const MethodKey key = MethodKey::Of(method);
    for (size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].target == target && entries_[i].method == key) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  template <class T>
  size_t CountOf(T* target, void (T::*method)()) const {
    const MethodKey key = MethodKey::Of(method);
    size_t n = 0;
    for (const Entry& e : entries_) n += e.target == target && e.method == key && Alive(e) ? 1 : 0;
    return n;
  }

  void Invoke() {
    std::erase_if(entries_, [](const Entry& e) { return !Alive(e); });
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (Alive(e)) e.call();
  }

  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += Alive(e) ? 1 : 0;
    return n;
  }
  bool IsEmpty() const { return Count() == 0; }

 private:
  struct Entry {
    const void* target;
    MethodKey method;
    HandleTable::Handle alive;  // generation 0: not an engine object
    std::function<void()> call;
  };
  static bool Alive(const Entry& e) { return e.alive.generation == 0 || HandleTable::IsAlive(e.alive); }

  std::vector<Entry> entries_;
};

}  // namespace mtb
