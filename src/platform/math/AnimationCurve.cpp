/*
 * Stores keyframes and evaluates the curve through them. The methods share one invariant: keys_ is
 * sorted by time and holds no NaN time. The constructors and SetKeys establish it through
 * SortKeys, while AddKey and MoveKey keep it by inserting in place, and Evaluate depends on it for
 * its binary search. AddKey and MoveKey also refuse a time already taken, though keys given in
 * bulk may share one.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mtb {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { SortKeys(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { SortKeys(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{{t0, v0}};
  const float slope = (v1 - v0) / (t1 - t0);
  // With both facing tangents equal to the slope, the cubic collapses to a line: from (0, 0) to
  // (2, 4) the slope is 2, and at time 1 the tangent terms cancel, leaving 0.5 * 4 = 2.
  return AnimationCurve{{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{{t0, v0}};
  return AnimationCurve{{t0, v0}, {t1, v1}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve{{t0, value}, {t1, value}};
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (!(time > first.time)) return first.value;  // also NaN
  // Also guarantees that the search below finds a key, so right can be dereferenced.
  if (time >= last.time) return last.value;

  // The segment [left, right) holding time: right is the first key strictly after it.
  const auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                      [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& k0 = *(right - 1);
  const Keyframe& k1 = *right;
  const float dt = k1.time - k0.time;  // > 0: time lies strictly between two distinct times
  // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

  // The h terms are the cubic Hermite weights over s in 0…1. Tangents are slopes per time unit, so
  // they are multiplied by dt to fit the segment's own 0…1 scale.
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

int AnimationCurve::AddKey(const Keyframe& key) {
  // No key has index -1, so none is exempt from the duplicate check.
  if (std::isnan(key.time) || HasKeyAt(key.time, -1)) return -1;
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  const auto index = at - keys_.begin();  // before inserting: insert may reallocate
  keys_.insert(at, key);
  return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length() || std::isnan(key.time) || HasKeyAt(key.time, index)) return -1;
  // The checks above cover all that AddKey could refuse, so the erased key is certain to be
  // replaced. With keys at 0, 1 and 2, moving index 0 to time 1.5 returns 1.
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  SortKeys();
}

void AnimationCurve::SortKeys() {
  // A key without a time has no place on the curve (and would break the ordering).
  std::erase_if(keys_, [](const Keyframe& key) { return std::isnan(key.time); });
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// Times are compared exactly, so keys a tiny step apart count as different.
bool AnimationCurve::HasKeyAt(float time, int ignoredIndex) const {
  for (int i = 0; i < length(); ++i) {
    if (i != ignoredIndex && keys_[static_cast<size_t>(i)].time == time) return true;
  }
  return false;
}

}  // namespace mtb
