#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "platform/physics/Rigidbody.h"
#include "race/Waypoint.h"
#include "support/RaceFixture.h"

namespace mtb {
namespace {

// A bike that leaves the ground of the course (off its edge, or through it) is put back at its
// nearest waypoint instead of falling for ever.
class OffCourseRescueTest : public test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    test::StraightRace course;  // a 200 m wide plane, waypoints every 20 m along x = 0
    course.opponents = 1;
    Race(course);
    ASSERT_TRUE(race);
    Steps(2);
  }
};

TEST_F(OffCourseRescueTest, ABikeOffTheEdgeOrUnderTheGroundIsPutBackAtItsNearestWaypoint) {
  struct Case {
    const char* what;
    bool rival;
    Vector3 at;
    int nearest;  // waypoint
  };
  const std::vector<Case> cases = {
      {"the player's bike off the side", false, {130, 0.5f, 41}, 2},
      {"a rival under the ground", true, {0, -6, 79}, 4},
      {"a rival off the end", true, {0, 0.5f, 410}, 7},
  };
  for (const Case& c : cases) {
    const BuiltBike& bike = c.rival ? race->opponents[0] : race->player;
    const int before = bike.bike->restartCount();
    Place(bike, c.at);
    Steps(6);  // looked at every 0.1 s
    const Vector3 p = bike.root->transform()->position();
    const Vector3 w = race->course.waypoints[static_cast<size_t>(c.nearest)]->transform()->position();
    EXPECT_EQ(bike.bike->restartCount(), before + 1) << c.what;
    EXPECT_NEAR(p.x, w.x, 0.5f) << c.what;
    EXPECT_NEAR(p.z, w.z, 0.5f) << c.what;
    Seconds(2, 0.02f);
    EXPECT_EQ(bike.bike->restartCount(), before + 1) << c.what << ": once";
    EXPECT_NEAR(bike.root->transform()->position().y, 0, 0.2f) << c.what << ": back on the ground";
  }
}

}  // namespace
}  // namespace mtb
