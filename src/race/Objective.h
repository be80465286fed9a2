#pragma once
#include "platform/core/Behaviour.h"
#include "race/RaceGameState.h"

namespace mtb {

class MTBManager;

class bicycle_code;

// The finish volume: every bike entering it is marked finished and braked (a computer rider's AI
// is switched off); the player's bike ends the race here once every checkpoint is passed.
// A finished bike is out of the race's way: it no longer collides with the other bikes and the
// computer riders' sensors no longer see it, so finishers braking in the gate cannot make the
// riders behind them steer round the line.
class Objective final : public Behaviour {
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  // The layer finished computer bikes move to ("Finished"): it collides with no bike's layer.
  static constexpr int kFinishedLayer = 11;
  // Takes a finished bike out of the others' way (see above).
  void ClearOfTheRace(bicycle_code& bike);

 private:
  Ref<MTBManager> gameManager;
  [[maybe_unused]] race::ObjectiveType type = race::ObjectiveType::FINISH;  // authored; the finish is the only kind
};

}  // namespace mtb
