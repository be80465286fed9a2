#pragma once
#include <string>

#include "content/ride/RideScene.h"
#include "support/EngineTest.h"

namespace mtb::test {

// A fresh engine with one player's bike on a course (released at once by default).
class RideTest : public EngineTest {
 protected:
  void Ride(const std::string& course = "flat", bool released = true);
  // Fixed steps of 0.02 s: one frame of the same length each.
  void Steps(int count) { Frames(count, 0.02f); }

  RideScene scene;
  bicycle_code& bike() { return *scene.bike.bike; }
  controlHub& hub() { return *scene.bike.hub; }
};

}  // namespace mtb::test
