#pragma once
#include "platform/core/Behaviour.h"
#include "race/RaceGameState.h"

namespace mtb {

class MTBManager;

// The finish volume: every bike entering it is marked finished and braked (a computer rider's AI
// is switched off); the player's bike ends the race here once every checkpoint is passed.
class Objective final : public Behaviour {
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Ref<MTBManager> gameManager;
  [[maybe_unused]] race::ObjectiveType type = race::ObjectiveType::FINISH;
};

}  // namespace mtb
