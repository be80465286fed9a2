#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

namespace mtb {

// Keeps a fixed distance behind the player along the player's direction of travel.
class CarSmoothFollow final : public Behaviour {
 public:
  Ref<GameObject> player;
  float distance = 0;
  Vector3 playerPrevPos;
  Vector3 playerMoveDir;
  Vector3 offset;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace mtb
