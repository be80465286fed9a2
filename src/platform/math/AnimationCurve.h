#pragma once
#include <initializer_list>
#include <vector>

namespace mtb {

// One key of an AnimationCurve. Tangents are slopes (value units per time unit); an infinite
// tangent holds the left key's value until the next key (a step).
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

// A curve through keys sorted by time: cubic Hermite between neighbouring keys, flat at the first
// and last key's value outside them. No keys evaluates to 0, one key to its value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys may come in any order; they are sorted by time (keys sharing a time keep their order).
  // Keys whose time is NaN are dropped.
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // An S-curve from (t0, v0) to (t1, v1), flat at both ends; a single key when t0 == t1.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  float Evaluate(float time) const;

  // Inserts a key (AddKey(time, value): with flat tangents) in time order. Returns its index, or
  // -1 when a key already sits at that time or the time is NaN (the curve is then unchanged).
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  // Replaces the key at index with key, re-sorting; returns the key's new index, or -1 (and
  // changes nothing) if index is out of range, key.time is NaN or another key already has it.
  int MoveKey(int index, const Keyframe& key);
  // Out-of-range indices are ignored.
  void RemoveKey(int index);
  void SetKeys(std::vector<Keyframe> keys);

  const std::vector<Keyframe>& keys() const { return keys_; }
  // The number of keys (as the engine's `length`), not the time span.
  int length() const { return static_cast<int>(keys_.size()); }

 private:
  void SortKeys();
  bool HasKeyAt(float time, int ignoredIndex) const;

  std::vector<Keyframe> keys_;
};

}  // namespace mtb
