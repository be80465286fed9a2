#include "platform/core/Random.h"

#include <random>

namespace mtb {
namespace {
constexpr uint32_t kDefaultSeed = 12345u;
uint32_t g_seed = kDefaultSeed;

std::mt19937& Generator() {
  static std::mt19937 generator(kDefaultSeed);
  return generator;
}
}  // namespace

void Random::InitState(uint32_t seed) {
  g_seed = seed;
  Generator().seed(seed);
}

uint32_t Random::DerivedSeed(uint32_t stream) {
  // splitmix64's finaliser: nearby seeds and streams give unrelated results.
  uint64_t z = (static_cast<uint64_t>(g_seed) << 32 | stream) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}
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
