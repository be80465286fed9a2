#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class MTBManager;

// A checkpoint volume under a course waypoint. Only the current one is shown; the player's bike
// passing it hides it and reveals the next in the chain.
class Checkpoint final : public Behaviour {
 public:
  Ref<Checkpoint> next;  // chained by the race manager at start; the last keeps its authored value

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void Hide();

 private:
  Ref<MTBManager> gameManager;
};

}  // namespace mtb
