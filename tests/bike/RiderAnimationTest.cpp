#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "bike/pedalControls.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Visibility.h"
#include "platform/physics/Rigidbody.h"
#include "support/RideFixture.h"

namespace mtb {
namespace {

class RiderAnimationTest : public test::RideTest {
 protected:
  void SetUp() override {
    RideTest::SetUp();
    Ride("flat");
    Steps(25);
  }
  biker_logic_mecanim& rider() { return *scene.bike.rider; }
  Animator& animator() { return *rider().GetComponent<Animator>(); }
  // Holds the bike at a steady speed along its forward axis, upright.
  void Hold(float kmh, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Set again before every frame because physics would otherwise change the speed. A frame of
      // 0.02 s is as long as one physics step.
      bike().m_Rigidbody->SetVelocity(bike().transform()->forward() * (kmh / 3.6f));
      Frames(1, 0.02f);
    }
  }
};

TEST_F(RiderAnimationTest, LeanFollowsSteeringAndRelaxes) {
  hub().Horizontal = -1;
  Frames(10, 1.0f / 30);  // 1/3 s at 3 per second
  EXPECT_NEAR(rider().lean(), -1, 1e-4f);
  EXPECT_NEAR(animator().GetFloat("lean"), -1, 1e-4f);
  hub().Horizontal = 0;
  // Five frames are 1/6 s, which at 6 per second is just enough to go from -1 back to 0; the
  // return is twice as fast as the lean.
  Frames(5, 1.0f / 30);  // back at 6 per second
  EXPECT_NEAR(rider().lean(), 0, 1e-4f);
}

TEST_F(RiderAnimationTest, MoveAlongStaysWhileTheWeightShiftIsHeld) {
  hub().Vertical = 0.8992806f;
  hub().VerticalMassShift = 0.8992806f;
  Frames(30);
  // Only the pedal is released. The weight shift still holds the same value, and that alone keeps
  // moveAlong up.
  hub().Vertical = 0;
  Frames(30);
  EXPECT_NEAR(animator().GetFloat("moveAlong"), 0.8992806f, 1e-4f);
}

TEST_F(RiderAnimationTest, StandingAndReverseLayers) {
  struct Case {
    float kmh;
    bool reverse;
    float standing;      // layer 3 weight
    float reverseLayer;  // layer 2 weight
    float reverseSpeed;  // the "reverseSpeed" parameter
    float playback;
  };
  // In the reverse rows reverseSpeed is the speed in km/h divided by 3: 1.5 gives 0.5 and 4.5
  // gives 1.5. Playback follows it only up to 1, so the last row plays at normal speed. Going
  // forward, the standing layer has weight at 3 km/h and none at 6.
  const Case cases[] = {
      {3, false, 0.4f, 0, 0, 1},
      {6, false, 0, 0, 0, 1},
      {1.5f, true, 0, 1, 0.5f, 0.5f},
      {4.5f, true, 0, 1, 1.5f, 1},
  };
  for (const Case& c : cases) {
    // Set directly, since a request through the hub is taken only at a standstill and these rows
    // are moving.
    bike().isReverseOn = c.reverse;
    Hold(c.kmh, 3);
    EXPECT_NEAR(animator().GetLayerWeight(biker_logic_mecanim::kStandingLayer), c.standing, 0.05f) << c.kmh;
    EXPECT_NEAR(animator().GetLayerWeight(biker_logic_mecanim::kReverseLayer), c.reverseLayer, 1e-4f) << c.kmh;
    EXPECT_NEAR(animator().GetFloat("reverseSpeed"), c.reverseSpeed, 0.02f) << c.kmh;
    EXPECT_NEAR(animator().speed(), c.playback, 0.02f) << c.kmh;
  }
}

// A foot goes down only on a bike standing upright: pitch within 10 degrees and roll within 15,
// either way, right up to the limits.
TEST_F(RiderAnimationTest, AFootGoesDownOnlyOnAnUprightBike) {
  struct Case {
    float pitch, roll;  // degrees
    bool upright;
  };
  const Case cases[] = {
      {0, 0, true},       {9.98f, 0, true},  {-9.98f, 0, true}, {10.05f, 0, false}, {-10.05f, 0, false},
      {0, 14.98f, true},  {0, -14.98f, true}, {0, 15.05f, false}, {0, -15.05f, false},
      {9.9f, 14.9f, true}, {30, 0, false},   {0, 90, false},
  };
  bike().m_Rigidbody->SetIsKinematic(true);  // standing still wherever it is put
  Animator& a = animator();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << ", " << c.roll);
    a.SetLayerWeight(biker_logic_mecanim::kStandingLayer, 0);
    bike().transform()->SetRotation(Quaternion::Euler(c.pitch, 37, c.roll));
    Frames(1, 0.02f);
    EXPECT_EQ(a.GetLayerWeight(biker_logic_mecanim::kStandingLayer), c.upright ? 1.0f : 0.0f);
  }
}

TEST_F(RiderAnimationTest, StuntNamesFireTheirTriggers) {
  // The name passed in and the state it leads to are spelled differently, so both strings must
  // stay as they are.
  rider().PlayA("bannyhope");
  Frames(1);
  EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("bunnyHop"));
  rider().PlayA("nonsense");
  // One second is enough for the hop to end; being back in Ride shows that the unknown name
  // started nothing in its place.
  Frames(60);
  EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Ride"));
}

TEST_F(RiderAnimationTest, HandsAndFeetArePinnedToTheirTargetsWhereTheRiderIsDrawn) {
  Visibility::SetRenderer([](const GameObject&) { return true; });  // a desktop window
  Hold(10, 2);
  EXPECT_EQ(animator().GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
  EXPECT_EQ(animator().GetIKPosition(AvatarIKGoal::LeftFoot), rider().IK_leftLegTarget->position());
}

// What only the picture shows (pedals, visual wheels, the shock, the IK pass) waits while nobody
// draws the bike; the crank, which sways the centre of mass, and the rider's pose, which a
// ragdoll starts from, are kept exactly, so a ride goes bit for bit the same drawn or not.
TEST_F(RiderAnimationTest, DrawingTheBikeChangesNothingTheRideDecides) {
  struct Pose {
    Vector3 position, velocity, centreOfMass, riderPosition;
    Quaternion rotation, crank, rider;
  };
  auto sameBits = [](const Pose& a, const Pose& b) { return std::memcmp(&a, &b, sizeof(Pose)) == 0; };
  auto ride = [&](bool drawn) {
    RestartEngine();
    if (drawn) Visibility::SetRenderer([](const GameObject&) { return true; });
    Ride("hills");
    hub().Vertical = 0.8992806f;
    std::vector<Pose> poses;
    for (int step = 0; step < 150; ++step) {
      hub().Horizontal = step % 50 < 25 ? 0.5f : -0.5f;
      Steps(1);
      const pedalControls& pedals = *scene.bike.pedals;
      poses.push_back({bike().transform()->position(), bike().m_Rigidbody->velocity(),
                       bike().CoM->localPosition(), rider().transform()->localPosition(),
                       bike().transform()->rotation(), pedals.transform()->localRotation(),
                       rider().transform()->localRotation()});
    }
    return poses;
  };
  const std::vector<Pose> unseen = ride(false);
  const pedalControls& pedals = *scene.bike.pedals;
  EXPECT_TRUE(pedals.pedalRight->transform()->localRotation() == Quaternion::identity) << "waits unseen";
  EXPECT_NE(unseen.front().crank, unseen.back().crank) << "the crank turns all the same";
  EXPECT_NE(unseen.front().centreOfMass.x, unseen.back().centreOfMass.x) << "and sways the weight";

  const std::vector<Pose> drawn = ride(true);
  ASSERT_EQ(drawn.size(), unseen.size());
  for (size_t step = 0; step < drawn.size(); ++step) ASSERT_TRUE(sameBits(drawn[step], unseen[step])) << "step " << step;
  // Drawn, the right pedal turns with the crank and the left one stays level with the bike.
  const pedalControls& seen = *scene.bike.pedals;
  const Quaternion crank = seen.transform()->localRotation();
  EXPECT_GT(Quaternion::Angle(seen.pedalRight->transform()->localRotation(), Quaternion::identity), 1.0f);
  EXPECT_LT(Quaternion::Angle(seen.pedalRight->transform()->localRotation(), crank), 0.01f);
  EXPECT_LT(Quaternion::Angle(seen.pedalLeft->transform()->rotation(), bike().transform()->rotation()), 0.01f);
}

}  // namespace
}  // namespace mtb
