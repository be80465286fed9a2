#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Component.h"

namespace mtb {

// The component as a T, or null. Components are looked up often (layout, per-frame game code,
// a respawning bike walking every rival's colliders).
template <class T>
T* ComponentCast(Component* c);

// --- definitions -------------------------------------------------------------------------------

// dynamic_cast walks the class tree comparing type names at every step, yet its answer (null, or
// where the T lies inside the object) depends only on the object's concrete type. So each T keeps
// the answers for the last concrete types it met, a small table indexed by the type's address.
template <class T>
class ComponentCastCache {
 public:
  static T* Cast(Component* c) {
    const std::type_info* type = &typeid(*c);
    Entry& entry = entries_[(reinterpret_cast<uintptr_t>(type) >> 4) % kEntries];
    if (entry.type != type) {
      T* t = dynamic_cast<T*>(c);
      entry.type = type;
      entry.isT = t != nullptr;
      entry.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
      return t;
    }
    return entry.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + entry.offset) : nullptr;
  }

 private:
  struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // bytes from the Component to the T within the object
    bool isT = false;
  };
  static constexpr size_t kEntries = 16;
  static inline thread_local Entry entries_[kEntries];
};

// A final class can only be itself, so an exact type check is all it takes. Yet comparing two
// type_infos may compare their names (the same type can have more than one type_info), and most
// checks are misses on the way through an object's component list: so the answers for the last
// concrete types met are kept too, by address.
template <class T>
class ExactTypeCache {
 public:
  static bool Is(const std::type_info* type) {
    if (type == &typeid(T)) return true;
    Entry& entry = entries_[(reinterpret_cast<uintptr_t>(type) >> 4) % kEntries];
    if (entry.type != type) {
      entry.type = type;
      entry.isT = *type == typeid(T);
    }
    return entry.isT;
  }

 private:
  struct Entry {
    const std::type_info* type = nullptr;
    bool isT = false;
  };
  static constexpr size_t kEntries = 16;
  static inline thread_local Entry entries_[kEntries];
};

template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
    return ExactTypeCache<T>::Is(&typeid(*c)) ? static_cast<T*>(c) : nullptr;
  else
    return ComponentCastCache<T>::Cast(c);
}

}  // namespace mtb
