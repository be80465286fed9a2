#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

namespace mtb {

AnimatorSystem& AnimatorSystem::current() { return Engine::Current().System<AnimatorSystem>(); }

void AnimatorSystem::Add(Animator* animator) {
  for (const auto& known : animators_)
    if (known.Get() == animator) return;
  animators_.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
  std::erase_if(animators_, [&](const Ref<Animator>& a) { return !a || a.Get() == animator; });
}

void AnimatorSystem::FixedStep(float dt) {
  const auto animators = animators_;  // handlers may enable or disable animators
  for (const auto& animator : animators)
    if (animator && animator->isActiveAndEnabled() && animator->updateMode == AnimatorUpdateMode::AnimatePhysics)
      animator->Advance(dt);
}

void AnimatorSystem::AfterUpdate() {
  const auto animators = animators_;
  for (const auto& animator : animators) {
    if (!animator || !animator->isActiveAndEnabled()) continue;
    switch (animator->updateMode) {
      case AnimatorUpdateMode::Normal:
        animator->Advance(Time::deltaTime());
        break;
      case AnimatorUpdateMode::UnscaledTime:
        animator->Advance(Time::unscaledDeltaTime());
        break;
      case AnimatorUpdateMode::AnimatePhysics:
        break;
    }
  }
}

}  // namespace mtb
