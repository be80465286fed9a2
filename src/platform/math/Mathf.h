#pragma once
#include <cmath>
#include <concepts>
#include <initializer_list>
#include <limits>

namespace mtb {

// Scalar helpers with the semantics game code written for the usual commercial engine expects.
// Trigonometry takes and returns radians (as the engine's does); everything named "Angle" works in
// degrees. Integer overloads of Abs/Min/Max/Clamp are chosen only when every argument has the same
// integral type, so Clamp(speed, 0, 100) with a float speed stays a float call.
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive (denormal) float, as the engine's Mathf.Epsilon.
  static constexpr float Epsilon = 1.401298e-45f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
  template <std::integral I>
  static constexpr I Abs(I value) {
    if (value == std::numeric_limits<I>::min()) return std::numeric_limits<I>::max();
    return value < 0 ? static_cast<I>(-value) : value;
  }

  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  template <std::integral I>
  static constexpr I Min(I a, I b) { return a < b ? a : b; }
  template <std::integral I>
  static constexpr I Max(I a, I b) { return a > b ? a : b; }
  // An empty list gives 0.
  static constexpr float Min(std::initializer_list<float> values) { return Extreme(values, true); }
  static constexpr float Max(std::initializer_list<float> values) { return Extreme(values, false); }
  template <std::integral I>
  static constexpr I Min(std::initializer_list<I> values) { return Extreme(values, true); }
  template <std::integral I>
  static constexpr I Max(std::initializer_list<I> values) { return Extreme(values, false); }

  static constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  template <std::integral I>
  static constexpr I Clamp(I value, I min, I max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float power) { return std::exp(power); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }
  static float Sin(float radians) { return std::sin(radians); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Tan(float radians) { return std::tan(radians); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }

  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Rounds to the nearest integer; exact halves go to the even neighbour (0.5 → 0, 1.5 → 2).
  static float Round(float f) {
    if (!(Abs(f) < 8388608.0f)) return f;  // NaN, infinities and floats of 2^23 and up are whole
    const float below = std::floor(f);
    const float fraction = f - below;  // exact in this range
    float result = below + 1.0f;
    if (fraction < 0.5f || (fraction == 0.5f && std::fmod(below, 2.0f) == 0.0f)) result = below;
    return std::copysign(result, f);  // keeps -0 for small negatives, like the FPU's rounding
  }
  // The integer versions saturate at the int range and give 0 for NaN.
  static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
  static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }
  static int RoundToInt(float f) { return ToIntSaturated(Round(f)); }

  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where value lies between a and b, clamped to 0…1; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  // Interpolates angles in degrees the short way round; t clamped to 0…1.
  static float LerpAngle(float aDeg, float bDeg, float t) {
    return aDeg + DeltaAngle(aDeg, bDeg) * Clamp01(t);
  }
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  static float MoveTowardsAngle(float currentDeg, float targetDeg, float maxDeltaDeg) {
    const float delta = DeltaAngle(currentDeg, targetDeg);
    if (-maxDeltaDeg < delta && delta < maxDeltaDeg) return targetDeg;
    return MoveTowards(currentDeg, currentDeg + delta, maxDeltaDeg);
  }
  // Shortest signed difference target - current in degrees, in (-180, 180].
  static float DeltaAngle(float currentDeg, float targetDeg) {
    float delta = Repeat(targetDeg - currentDeg, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
  }
  // t wrapped into [0, length]; 0 when length is not positive.
  static float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  // t bouncing between 0 and length.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  static constexpr bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }

  // Critically damped spring toward target reaching it in about smoothTime seconds, never faster
  // than maxSpeed (units/s) and never overshooting. currentVelocity (units/s) is the spring's
  // state: keep it between calls. A non-positive deltaTime leaves everything unchanged.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  // SmoothDamp for angles in degrees, going the short way round. The result is not wrapped: it
  // may leave [0, 360) while it approaches the target from across 0/360.
  static float SmoothDampAngle(float currentDeg, float targetDeg, float& currentVelocity,
                               float smoothTime, float maxSpeed, float deltaTime);

  // Smooth deterministic 2D noise in 0…1 (improved Perlin noise over a fixed permutation), period
  // 256 in x and y. Non-finite coordinates give 0.5.
  static float PerlinNoise(float x, float y);
  // One coordinate of PerlinNoise worked out once, for a grid whose rows share a y and whose
  // columns share an x: PerlinNoise(PerlinAxis(x), PerlinAxis(y)) is PerlinNoise(x, y) to the bit.
  struct PerlinAxis {
    explicit PerlinAxis(float v);
    bool finite = false;
    int cell = 0;       // lattice cell, 0…255
    int hash = 0;       // the permutation at cell and at the next one (used for x)
    int hashNext = 0;
    float offset = 0;   // inside the cell, 0…1
    float fade = 0;     // offset eased
  };
  static float PerlinNoise(const PerlinAxis& x, const PerlinAxis& y);

 private:
  static int ToIntSaturated(float f) {
    if (!(f == f)) return 0;
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
  }
  template <class T>
  static constexpr T Extreme(std::initializer_list<T> values, bool smallest) {
    if (values.size() == 0) return T{};
    T best = *values.begin();
    for (T v : values) {
      if (smallest ? v < best : v > best) best = v;
    }
    return best;
  }
};

}  // namespace mtb
