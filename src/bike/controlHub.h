#pragma once
#include "platform/core/Component.h"

namespace mtb {

// The driving intent of one bike, written by whoever drives it (touch or keyboard driver, AI
// rider) and read by the bike, the rider animation, the pedals and the camera.
class controlHub final : public Component {
 public:
  float Vertical = 0;             // -1..1: > 0 pedal forward, < 0 release the wheels
  float Horizontal = 0;           // -1..1: steering, negative = left
  float VerticalMassShift = 0;    // -1..1: rider's weight forward (+) or back (-)
  float HorizontalMassShift = 0;  // -1..1: rider's weight right (+) or left (-)
  bool rearBrakeOn = false;
  bool restartBike = false;       // restart key held; clears the rider's ragdoll
  bool fullRestartBike = false;   // exact-placement restart request
  bool reverse = false;           // one-shot request to toggle reverse pedalling
};

}  // namespace mtb
