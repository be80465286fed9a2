#pragma once
#include <cstddef>
#include <type_traits>

#include "platform/core/HandleTable.h"

namespace mtb {

// Weak handle to an engine object (a GameObject or a component). Reads as null once the object is
// destroyed, so "exists and is alive" is simply `if (ref)`. Cheap to copy; never owns.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) handle_ = object->Handle();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return ptr_ && HandleTable::IsAlive(handle_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  operator T*() const { return Get(); }

  // Identity, not liveness: two handles to the same object stay equal after it dies.
  template <class U>
  bool SameAs(const Ref<U>& other) const {
    return handle_.slot == other.RawHandle().slot && handle_.generation == other.RawHandle().generation;
  }
  HandleTable::Handle RawHandle() const { return handle_; }

 private:
  T* ptr_ = nullptr;
  HandleTable::Handle handle_;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) { return a.Get() == b.Get(); }
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) { return a.Get() == nullptr; }
template <class T, class U>
bool operator==(const Ref<T>& a, const U* b) { return a.Get() == b; }

}  // namespace mtb
