#include <gtest/gtest.h>

#include <algorithm>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "bike/pedalControls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/RideFixture.h"

namespace mtb {
namespace {

constexpr float kFullTouchPedal = 0.8992806f;

// The keyboard stunts with the trail bike as authored, in motion.
class StuntBehaviourTest : public test::RideTest {
 protected:
  WheelCollider& front() { return *bike().coll_frontWheel; }
  WheelCollider& rear() { return *bike().coll_rearWheel; }
  bool Airborne() { return !front().isGrounded() && !rear().isGrounded(); }
  bool Landed() { return front().isGrounded() || rear().isGrounded(); }
  // Metres between the ground (y = 0 on the flat) and the lower tyre.
  float Clearance() {
    float lowest = Mathf::Infinity;
    for (WheelCollider* wheel : {&front(), &rear()}) {
      Vector3 centre;
      Quaternion rotation;
      wheel->GetWorldPose(centre, rotation);
      lowest = std::min(lowest, centre.y - wheel->radius());
    }
    return lowest;
  }
  // Pedals up to `kmh` on the flat, then coasts.
  void RideAt(float kmh) {
    Ride("flat");
    Steps(50);
    hub().Vertical = kFullTouchPedal;
    for (int step = 0; step < 1000 && bike().bikeSpeed < kmh; ++step) Steps(1);
    ASSERT_GE(bike().bikeSpeed, kmh);
    hub().Vertical = 0;
  }
  // Degrees turned about a world axis, stepping the world until `done`.
  template <typename Until>
  float TurnAbout(const Vector3& axis, int maxSteps, Until done) {
    float turned = 0;
    for (int step = 0; step < maxSteps && !done(); ++step) {
      Steps(1);
      turned += Vector3::Dot(scene.bike.body->angularVelocity(), axis) * 0.02f * Mathf::Rad2Deg;
    }
    return turned;
  }
};

TEST_F(StuntBehaviourTest, ABunnyHopAtTwentyLiftsBothWheelsAndLandsClean) {
  RideAt(20);
  input().Tap(KeyCode::Space);
  float highest = 0;
  bool wasAirborne = false;
  for (int step = 0; step < 150; ++step) {
    Steps(1);
    highest = std::max(highest, Clearance());
    wasAirborne = wasAirborne || Airborne();
  }
  EXPECT_TRUE(wasAirborne);
  EXPECT_GE(highest, 0.2f);
  EXPECT_LE(highest, 0.6f);
  EXPECT_EQ(bike().crashCount(), 0);
  EXPECT_TRUE(front().isGrounded() && rear().isGrounded()) << "back on both wheels";
  EXPECT_GT(bike().bikeSpeed, 10) << "and rolling on";
}

TEST_F(StuntBehaviourTest, ABackFlipOffTheBigKickerTurnsOnceBeforeItLands) {
  Ride("ramp");
  hub().Vertical = kFullTouchPedal;
  // Ride over the tabletop to the big kicker and press N as the bike leaves its lip: the top edge
  // of the course's highest prop.
  Vector3 lip(0, -Mathf::Infinity, 0);
  for (const PropSettings& prop : scene.level.props) {
    const Vector3 edge = prop.position + Quaternion::Euler(prop.rotation) * Vector3(0, prop.size.y, prop.size.z) * 0.5f;
    if (edge.y > lip.y) lip = edge;
  }
  for (int step = 0; step < 2000 && !(bike().transform()->position().z > lip.z && Airborne()); ++step) Steps(1);
  ASSERT_TRUE(Airborne()) << "never left the big kicker";
  ASSERT_EQ(bike().crashCount(), 0) << "rode up the kicker without a crash";
  input().Tap(KeyCode::N);
  int airSteps = 0;
  const float turned = -TurnAbout(Vector3::right, 200, [&] {
    ++airSteps;
    return Landed();
  });
  const float airSeconds = airSteps * 0.02f;
  EXPECT_NEAR(airSeconds, 1.2f, 0.2f) << "the kicker's air time";
  EXPECT_GE(turned, 300) << "in " << airSeconds << " s of air";
  EXPECT_LE(turned, 420) << "in " << airSeconds << " s of air";
}

TEST_F(StuntBehaviourTest, AHalfTurnAtTwentyTurnsTheBikeAboutHalfWayRound) {
  RideAt(20);
  input().Tap(KeyCode::M);
  const float turned = TurnAbout(Vector3::up, 150, [] { return false; });
  EXPECT_GE(turned, 150);
  EXPECT_LE(turned, 210);
}

}  // namespace
}  // namespace mtb
