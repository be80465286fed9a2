#include "platform/core/Random.h"

#include <random>

namespace mtb {
namespace {
std::mt19937& Generator() {
  static std::mt19937 generator(12345u);
  return generator;
}
}  // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }
uint32_t Random::NextUInt() { return static_cast<uint32_t>(Generator()()); }

// Mapped by hand rather than with std:: distributions, whose results differ between library
// versions; a seed must mean the same run everywhere.
float Random::value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

}  // namespace mtb
