/*
 * Moves a value smoothly toward a target and computes repeatable 2D gradient noise. The angle
 * version of the damping only re-aims the target and hands over to the scalar one, whose sole
 * memory between calls is the velocity the caller passes in. For noise, each coordinate is first
 * reduced to a lattice cell, an offset and an eased weight; the two are then combined by hashing
 * the four cell corners and blending their gradients. Nothing here keeps mutable state.
 */
#include "platform/math/Mathf.h"

#include <array>
#include <cstdint>

namespace mtb {

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  // Written as a negation so that a NaN deltaTime also returns early, before the velocity is
  // touched.
  if (!(deltaTime > 0.0f)) return current;
  // Keeps the division below away from zero.
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Cheap and accurate approximation of exp(-x) for the spring's decay over this step.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  const float originalTarget = target;
  // Speed is limited by shortening the distance the spring sees: with maxSpeed 10 and smoothTime
  // 0.5, going from 0 to 100 clamps change to -5, so this step aims at 5.
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;

  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;

  // Never step past the original target: land on it and stop.
  if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
    result = originalTarget;
    currentVelocity = (result - originalTarget) / deltaTime;
  }
  return result;
}

float Mathf::SmoothDampAngle(float currentDeg, float targetDeg, float& currentVelocity,
                             float smoothTime, float maxSpeed, float deltaTime) {
  // From 350 to 10 the difference is +20, so the spring aims at 370 rather than swinging back
  // through 180.
  targetDeg = currentDeg + DeltaAngle(currentDeg, targetDeg);
  return SmoothDamp(currentDeg, targetDeg, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

namespace {

// Ken Perlin's reference permutation of 0…255; fixed so terrain is the same on every run.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,
    103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,
    0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149,
    56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
    77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,
    245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187,
    208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
    3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248,
    152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
    49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
    215, 61,  156, 180};

// The mask lets callers pass sums above 255, such as a hash plus a cell plus 1, and wraps them
// round the table.
int Hash(int i) { return kPermutation[static_cast<size_t>(i & 255)]; }

// Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product of the offset (x, y) with one of eight gradient directions picked by the hash.
float Gradient(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

// Splits a coordinate into its lattice cell (wrapped to 0…255) and the offset inside the cell,
// without converting huge floats to int.
void SplitCoordinate(float v, int& cell, float& offset) {
  const float below = std::floor(v);
  offset = v - below;
  // For v = -0.25, below is -1, the offset 0.75 and the cell 255.
  const double wrapped = static_cast<double>(below) - 256.0 * std::floor(static_cast<double>(below) / 256.0);
  cell = static_cast<int>(wrapped) & 255;
}

}  // namespace

Mathf::PerlinAxis::PerlinAxis(float v) : finite(std::isfinite(v)) {
  if (!finite) return;
  SplitCoordinate(v, cell, offset);
  hash = Hash(cell);
  hashNext = Hash(cell + 1);
  fade = Fade(offset);
}

float Mathf::PerlinNoise(float x, float y) { return PerlinNoise(PerlinAxis(x), PerlinAxis(y)); }

float Mathf::PerlinNoise(const PerlinAxis& x, const PerlinAxis& y) {
  if (!x.finite || !y.finite) return 0.5f;
  const int yi = y.cell;
  const float xf = x.offset;
  const float yf = y.offset;

  // The x hash is offset by the y cell and hashed again, so each corner's value depends on both
  // coordinates.
  const int aa = Hash(x.hash + yi);
  const int ab = Hash(x.hash + yi + 1);
  const int ba = Hash(x.hashNext + yi);
  const int bb = Hash(x.hashNext + yi + 1);

  const float u = x.fade;
  const float v = y.fade;
  const float bottom = LerpUnclamped(Gradient(aa, xf, yf), Gradient(ba, xf - 1.0f, yf), u);
  const float top = LerpUnclamped(Gradient(ab, xf, yf - 1.0f), Gradient(bb, xf - 1.0f, yf - 1.0f), u);
  const float n = LerpUnclamped(bottom, top, v);  // within about ±1
  // Maps -1…1 onto 0…1; at whole-number coordinates every weighted gradient is zero, giving
  // exactly 0.5.
  return Clamp01(0.5f + 0.5f * n);
}

}  // namespace mtb
