#pragma once
// The 64-bit FNV-1a hash that seals replay and ghost files (their trailer). Fast and stable across
// builds and platforms; it catches damage, not tampering.
#include <cstdint>
#include <string_view>

namespace mtb {

inline uint64_t Fnv1a(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace mtb
