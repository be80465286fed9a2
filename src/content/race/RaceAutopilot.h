#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class MTBManager;
class Player;
class bicycle_code;
class controlHub;

// Rides the player's bike for headless races and measurements by writing its controlHub every
// frame the way the touch driver does: the pedal ramps up by the frame time to its effort's share
// of the touch ceiling (the weight shift follows it), steering moves toward the next waypoint (or
// round a rider in the way, seen as the computer riders see it) at the touch rate of 3 per second
// within -1…1, and the brake follows the waypoints' hints. Past the finish it lets go of the
// pedal and holds the brake.
class RaceAutopilot final : public Behaviour {
 public:
  Ref<controlHub> hub;
  Ref<bicycle_code> bike;
  Ref<Player> tracker;          // its course position says which waypoint is next
  Ref<MTBManager> gameManager;
  float steerGain = 2.5f;       // full lock at about 24 degrees off the line to the waypoint
  float effort = 1;             // share of the full touch pedal it presses, 0…1

  void Update() override;
};

}  // namespace mtb
