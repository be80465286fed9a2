#pragma once
#include "content/replay/GhostBike.h"
#include "platform/core/Behaviour.h"

namespace mtb {

// In the game's gameplay scene: once the level controller has put the rider on the level being
// played, brings in that level's ghost (when one is stored and ghosts are switched on). The ghost
// waits on the start line until the race is released.
class KitGhostLink final : public Behaviour {
 public:
  GhostBike* ghost() const { return ghost_.Get(); }
  void Update() override;

 private:
  bool done_ = false;
  Ref<GhostBike> ghost_;
};

}  // namespace mtb
