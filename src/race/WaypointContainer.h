#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace mtb {

// Marks a course's container object. Only an editor would draw it; the flag tells tools whether
// the last waypoint joins the first.
class WaypointContainer final : public Behaviour {
 public:
  Color lineColor = Color::green;
  bool isCircularWaypoint = false;
};

}  // namespace mtb
