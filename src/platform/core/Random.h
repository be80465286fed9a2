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
  // A seed for a generator of its own, made from the seed last set and `stream`, without drawing
  // from the engine's generator: parts that run on real-time events (an advert's answer, a
  // server's reply) take their chances from it, so when they happen cannot shift a race's draws.
  static uint32_t DerivedSeed(uint32_t stream);
};

}  // namespace mtb
