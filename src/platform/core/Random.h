#pragma once
#include <cstdint>

namespace mtb {

// The engine's one random generator, seedable so that a headless run with a fixed seed repeats.
class Random {
 public:
  static void InitState(uint32_t seed);
  static float value();                       // [0, 1], both ends included
  static float Range(float min, float max);   // [min, max]
  static int Range(int min, int max);         // [min, max), or min when max <= min
  static uint32_t NextUInt();
};

}  // namespace mtb
