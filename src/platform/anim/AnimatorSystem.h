#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace mtb {

class Animator;

// Advances the enabled animators: after Update and routines for Normal and UnscaledTime, in
// every fixed step for AnimatePhysics.
class AnimatorSystem final : public EngineSystem {
 public:
  static AnimatorSystem& current();

  void FixedStep(float dt) override;
  void AfterUpdate() override;

 private:
  friend class Animator;
  void Add(Animator* animator);
  void Remove(Animator* animator);
  std::vector<Ref<Animator>> TakeSnapshot();
  void GiveBackSnapshot(std::vector<Ref<Animator>> snapshot);

  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animator>> snapshot_;  // storage of the walk's copy, kept across frames
};

}  // namespace mtb
