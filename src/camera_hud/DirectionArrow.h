#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class MTBManager;

// A 3D arrow model in the world turned to point from itself to the race's current checkpoint.
// The model points along its local -x axis with its local +z as its up.
class DirectionArrow final : public Behaviour {
 public:
  Ref<MTBManager> gameManager;  // found when created

  void Awake() override;
  void Update() override;
};

}  // namespace mtb
