#pragma once
#include <functional>

#include "platform/core/Behaviour.h"

namespace mtb {

class MTBManager;

// Puts back on the course every bike of the race that has left it: one that has fallen through
// the ground (more than `belowGround` metres under the ground where it is) or off the edge of the
// ground (outside the area). It restarts at its nearest waypoint, as a respawn does, instead of
// falling for ever and being ranked kilometres behind.
class OffCourseRescue final : public Behaviour {
 public:
  Ref<MTBManager> race;
  // The ground's extent, metres: x from minX to maxX, z from minZ to maxZ.
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  std::function<float(float x, float z)> groundHeight;  // metres, at a point of the area
  float belowGround = 3;                                 // metres
  float checkInterval = 0.1f;                            // seconds of game time between looks

  void FixedUpdate() override;

  int rescues() const { return rescues_; }

 private:
  int rescues_ = 0;
  float sinceCheck_ = 0;  // seconds
};

}  // namespace mtb
