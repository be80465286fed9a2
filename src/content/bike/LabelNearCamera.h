#pragma once
#include "platform/core/Behaviour.h"
#include "platform/render/Camera.h"

namespace mtb {

// Hides a bike's position label while the camera is right at it, where the label would cover
// half the screen: a rival riding just behind the chase camera, or the rider's own label in the
// helmet view. It shows again as soon as the camera is farther away.
class LabelNearCamera final : public Behaviour {
 public:
  Ref<GameObject> label;

  // Below the side view's 2.7 m from the label, above the helmet view's 0.5 m.
  static constexpr float kHideWithinMetres = 2.5f;

  void LateUpdate() override;

 private:
  Ref<Camera> camera_;
};

}  // namespace mtb
