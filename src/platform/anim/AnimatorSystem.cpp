/*
 * Keeps the list of registered animators and advances them with the time step that fits each one's
 * updateMode. Both walks take a snapshot, advance the animators in it and give the buffer back, so
 * an animator added during a walk waits for a later one.
 */
#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

namespace mtb {

AnimatorSystem& AnimatorSystem::current() { return Engine::Current().System<AnimatorSystem>(); }

void AnimatorSystem::Add(Animator* animator) {
  // A second entry would advance the animator twice per step.
  for (const auto& known : animators_)
    if (known.Get() == animator) return;
  animators_.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
  // Also sweeps out references whose animator is gone.
  std::erase_if(animators_, [&](const Ref<Animator>& a) { return !a || a.Get() == animator; });
}

std::vector<Ref<Animator>> AnimatorSystem::TakeSnapshot() {
  // Handlers may add, enable or disable animators while we walk them: walk a copy, in a buffer kept
  // across frames (taken, so a nested walk would get a buffer of its own).
  std::vector<Ref<Animator>> snapshot = std::move(snapshot_);
  snapshot.assign(animators_.begin(), animators_.end());
  return snapshot;
}

void AnimatorSystem::GiveBackSnapshot(std::vector<Ref<Animator>> snapshot) {
  // Clearing drops the references but keeps the capacity, which the next assign reuses.
  snapshot.clear();
  snapshot_ = std::move(snapshot);
}

void AnimatorSystem::FixedStep(float dt) {
  std::vector<Ref<Animator>> animators = TakeSnapshot();
  // Checked right before each Advance, since an earlier animator's handlers may have destroyed or
  // disabled this one.
  for (const auto& animator : animators)
    if (animator && animator->isActiveAndEnabled() && animator->updateMode == AnimatorUpdateMode::AnimatePhysics)
      animator->Advance(dt);
  GiveBackSnapshot(std::move(animators));
}

void AnimatorSystem::AfterUpdate() {
  std::vector<Ref<Animator>> animators = TakeSnapshot();
  for (const auto& animator : animators) {
    if (!animator || !animator->isActiveAndEnabled()) continue;
    switch (animator->updateMode) {
      case AnimatorUpdateMode::Normal:
        animator->Advance(Time::deltaTime());
        break;
      case AnimatorUpdateMode::UnscaledTime:
        animator->Advance(Time::unscaledDeltaTime());
        break;
      // FixedStep advances these; doing it here too would count their time twice.
      case AnimatorUpdateMode::AnimatePhysics:
        break;
    }
  }
  GiveBackSnapshot(std::move(animators));
}

}  // namespace mtb
