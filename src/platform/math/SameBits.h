#pragma once
#include <cstring>
#include <type_traits>

namespace mtb {

// Equal to the last bit: -0 and 0 differ and a NaN matches itself. For caches that must give back
// exactly what a fresh computation from the same inputs would.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0, "floats only, no padding");
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace mtb
