#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace mtb {

// One point of a course. The course itself is the list of every Waypoint under the course's
// container object, in hierarchy order (depth first, siblings in order); see CourseOf.
class Waypoint final : public Behaviour {
 public:
  int id = 0;                 // defines the comparison order, never the course order
  float input = 1;            // pedal input a computer rider aims for towards this point
  float extraLegPower = 0;    // kept with the authored data; nothing reads it
  bool brake = false;         // a computer rider heading here holds its rear brake
  std::vector<Vector3> targets;
  float atDistance = 0;       // metres from the race's first waypoint, set at race start
  Color gizmozColor = Color::red;

  void Awake() override { m_initilised = false; }

  // -1, 0 or 1 as for the ids.
  int CompareTo(const Waypoint& other) const { return id < other.id ? -1 : (id > other.id ? 1 : 0); }

  // The course list under `path`, inactive waypoints included: waypoints outside a race are
  // deactivated but keep their index.
  static std::vector<Waypoint*> CourseOf(const Transform* path);
  static std::vector<Ref<Waypoint>> CourseRefsOf(const Transform* path);

 private:
  bool m_initilised = false;
};

}  // namespace mtb
