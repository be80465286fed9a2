/*
 * Builds clips and keeps their two tables: curves looked up by property name, and events held in
 * time order. Setting a curve again replaces the earlier one, while events add up.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/core/AssetStore.h"

namespace mtb {

AnimationClip* AnimationClip::Create(std::string name, float lengthSeconds, bool loop) {
  return AssetStore::Create<AnimationClip>(std::move(name), lengthSeconds, loop);
}

AnimationClip::AnimationClip(std::string clipName, float lengthSeconds, bool loop)
    : name(std::move(clipName)), length_(lengthSeconds > 0.0f ? lengthSeconds : 0.0f), loop_(loop) {}

void AnimationClip::SetCurve(std::string property, AnimationCurve curve) {
  curves_.insert_or_assign(std::move(property), std::move(curve));
}

const AnimationCurve* AnimationClip::FindCurve(std::string_view property) const {
  auto it = curves_.find(property);
  return it == curves_.end() ? nullptr : &it->second;
}

void AnimationClip::AddEvent(float timeSeconds, std::string functionName) {
  // NaN is the one value unequal to itself, and it becomes 0. In a 2 second clip, 5 is stored as
  // 2.
  const float time = timeSeconds == timeSeconds ? std::clamp(timeSeconds, 0.0f, length_) : 0.0f;
  // Inserting after equal times keeps events of the same moment in the order they were added.
  const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                   [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, AnimationEvent{time, std::move(functionName)});
}

}  // namespace mtb
