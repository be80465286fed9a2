#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/AnimationCurve.h"

namespace mtb {

class MTBManager;
class Text;
class Waypoint;
class bicycle_code;

// The player's progress tracker and speedometer: follows the course like a computer rider does,
// keeps the bike's distance along the course for the ranking, turns the needle and writes the
// speed label.
class Player final : public Behaviour {
 public:
  Ref<Transform> spNeedle;
  Ref<Text> speedText;
  Ref<MTBManager> gameManager;   // set by the level controller
  Ref<bicycle_code> bicycleController;
  Ref<Transform> path;
  std::vector<Ref<Waypoint>> waypoints;
  Ref<Waypoint> nextTarget;
  AnimationCurve meeterAngle;    // km/h -> needle degrees

  void SetPath(Transform* course);
  void Update() override;
  int targetIndex() const { return index; }

 private:
  void UpdateDistance();

  int index = 0;
  bool isInitialized = false;
  float timeToShowSpeed = 10;  // seconds since the label was last written
};

}  // namespace mtb
