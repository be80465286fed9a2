#pragma once
#include <string>

#include "content/replay/GhostBike.h"
#include "content/replay/RaceTape.h"
#include "platform/core/Behaviour.h"

namespace mtb {

// In the game's gameplay scene: once the level controller has put the rider on the level being
// played, brings in that level's ghost (when one is stored and ghosts are switched on; it waits on
// the start line until the race is released), and follows the player's bike so that a finished
// run faster than the stored ghost becomes the level's ghost, however the race is played.
class KitGhostLink final : public Behaviour {
 public:
  GhostBike* ghost() const { return ghost_.Get(); }
  void Update() override;

 private:
  bool linked_ = false;
  bool kept_ = false;
  std::string name_;  // "level3", "survival"
  std::string rider_;
  Ref<GhostBike> ghost_;
  Ref<RaceTape> tape_;
};

}  // namespace mtb
