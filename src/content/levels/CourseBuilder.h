#pragma once
#include <vector>

#include "content/levels/LevelFile.h"

namespace mtb {

class GameObject;
class Transform;
class Waypoint;

struct BuiltCourse {
  GameObject* ground = nullptr;
  Transform* path = nullptr;          // the waypoint container
  std::vector<Waypoint*> waypoints;   // in course order
};

// Builds a course's ground (tagged "Ground"), its props and its waypoint container, with every
// waypoint facing along the course. Call inside a BuildBatch.
BuiltCourse BuildCourse(const LevelFile& level);

}  // namespace mtb
