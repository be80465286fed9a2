#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"

namespace mtb {

struct AnimationEvent {
  float time = 0.0f;  // seconds into the clip
  std::string functionName;
};

// Named float curves over time, plus events at given times. The curves drive whatever an
// Animator binds to their names (an overlay's alpha, a blend value). Owned by the AssetStore.
class AnimationClip final : public Object {
 public:
  // A clip of `lengthSeconds` (at least 0); looping clips wrap, others hold their last value.
  static AnimationClip* Create(std::string name, float lengthSeconds, bool loop = false);

  std::string name;
  float length() const { return length_; }
  bool isLooping() const { return loop_; }

  void SetCurve(std::string property, AnimationCurve curve);
  const AnimationCurve* FindCurve(std::string_view property) const;
  const std::map<std::string, AnimationCurve, std::less<>>& curves() const { return curves_; }
  // Events at times outside 0…length are clamped into it.
  void AddEvent(float timeSeconds, std::string functionName);
  const std::vector<AnimationEvent>& events() const { return events_; }

 private:
  friend class AssetStore;
  AnimationClip(std::string name, float lengthSeconds, bool loop);

  float length_;
  bool loop_;
  std::map<std::string, AnimationCurve, std::less<>> curves_;
  std::vector<AnimationEvent> events_;  // sorted by time
};

}  // namespace mtb
