/*
 * Puts bikes on a flat course, crashes, restarts or pauses them, and checks the bike, the rider's
 * ragdoll and the colliders afterwards. Every test starts from the bike that SetUp has let settle;
 * Crash tips a bike over and runs the one physics step that notices it, and Rival adds a second
 * bike where a test needs two. Steps counts physics steps of 0.02 s, so waits measured in seconds
 * are written as step counts on either side of the expected moment.
 */
#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "content/bike/BikeTemplate.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "race/AI.h"
#include "race/MTBManager.h"
#include "race/Waypoint.h"
#include "support/RideFixture.h"

namespace mtb {
namespace {

class CrashRespawnTest : public test::RideTest {
 protected:
  void SetUp() override {
    RideTest::SetUp();
    Ride("flat");
    Steps(25);
  }
  // A second bike beside the player's, in the race; its AI drives only when asked.
  BuiltBike Rival(bool aiDrives) {
    std::string error;
    auto tuning = BikeTuning::Load("trail", error);
    EXPECT_TRUE(tuning) << error;
    // The batch is declared after the bike and stays open until Rival returns, so the race, the
    // path and the AI switch are all set while it is still open.
    BuiltBike other;
    BuildBatch batch;
    other = BuildBike(*tuning, BikeRole::Opponent, "rigid_bike_rival");
    // The offset is in world axes, not the player's: 4 m along x and 8 m back along z keep the two
    // bikes apart, and 0.2 m of height lets the rival drop onto its wheels.
    other.root->transform()->SetPositionAndRotation(bike().transform()->position() + Vector3(4, 0.2f, -8),
                                                    bike().transform()->rotation());
    other.bike->gameManager = scene.race;
    other.bike->path = scene.course.path->gameObject();
    other.root->GetComponent<AI>()->SetEnabled(aiDrives);
    scene.race->bikesInRace.emplace_back(other.bike);
    return other;
  }
  void Crash(bicycle_code& b) {
    // Keeps the heading and sets only the roll to 90 degrees, so a later respawn can be judged by
    // the roll alone.
    b.transform()->SetRotation(Quaternion::Euler(0, b.transform()->eulerAngles().y, 90));
    Steps(1);
    // A failed ASSERT leaves only this helper, and the calling test carries on after it.
    ASSERT_TRUE(b.crashed);
  }
};

TEST_F(CrashRespawnTest, RespawnsTwoSecondsLaterAtTheNearestWaypoint) {
  // Between waypoints 4 and 5 (50 m apart), nearer to 5.
  const Vector3 w5 = scene.course.waypoints[5]->transform()->position();
  // 15 m short of waypoint 5 is 35 m past waypoint 4, so the nearest point is not in doubt even if
  // the bike rolls a little while it settles.
  bike().transform()->SetPosition(w5 + Vector3(0, 0.3f, -15));
  Steps(5);
  Crash(bike());
  Steps(95);  // 1.9 s
  EXPECT_TRUE(bike().crashed);
  // Ten more steps reach about 2.1 s, so the respawn must fall between 1.9 s and 2.1 s after the
  // crash.
  Steps(10);
  EXPECT_FALSE(bike().crashed);
  EXPECT_EQ(bike().respawnCount(), 1);
  const Vector3 p = bike().transform()->position();
  EXPECT_NEAR(p.x, w5.x, 0.5f);
  EXPECT_NEAR(p.z, w5.z, 0.5f);
  EXPECT_NEAR(bike().transform()->eulerAngles().z, 0, 1.0f) << "upright again";
}

TEST_F(CrashRespawnTest, ARiderRespawnsOnlyOnceThenWaitsForTheKey) {
  biker_logic_mecanim& rider = *scene.bike.rider;
  Crash(bike());
  Frames(1);
  ASSERT_TRUE(rider.ragdollClone());
  EXPECT_FALSE(bike().rider->activeSelf());
  // 110 steps are 2.2 s, just past the two-second respawn that brings the rider back.
  Steps(110);
  EXPECT_TRUE(bike().rider->activeSelf());
  EXPECT_FALSE(rider.ragdollClone()) << "the restart clears the ragdoll";
  Crash(bike());
  Frames(2);
  EXPECT_FALSE(rider.ragdollClone()) << "without the restart key only the first crash shows a ragdoll";
  EXPECT_TRUE(bike().rider->activeSelf());
  // The key is down for one frame and up for the next, and the second ragdoll is looked for only
  // after both.
  hub().restartBike = true;
  Frames(1);
  hub().restartBike = false;
  Frames(1);
  EXPECT_TRUE(rider.ragdollClone());
}

TEST_F(CrashRespawnTest, EachBikeClearsOnlyItsOwnRagdoll) {
  BuiltBike other = Rival(false);
  Steps(25);
  Crash(*other.bike);
  Frames(1);
  ASSERT_TRUE(other.rider->ragdollClone());
  // Holds the ragdoll object itself, so the last check is about this object and not about whatever
  // the rider would return by then.
  Ref<GameObject> rivalRagdoll = other.rider->ragdollClone();
  bike().Restart(scene.course.waypoints[2]->transform());
  Frames(1);
  EXPECT_TRUE(rivalRagdoll) << "a restart of one bike leaves the other's ragdoll alone";
}

TEST_F(CrashRespawnTest, AComputerRiderRespawnsAboveItsOwnSpotBeforeItsFirstWaypoint) {
  BuiltBike other = Rival(true);
  // Ten steps are too few for the rival to reach a waypoint, which is the case under test.
  Steps(10);
  Crash(*other.bike);
  const Vector3 at = other.root->transform()->position();
  while (other.bike->respawnCount() == 0) Steps(1);
  // Read on the very step the count rises, before the bike can fall back through the metre it was
  // lifted; the 0.5 m bound leaves room for that step's travel.
  const Vector3 now = other.root->transform()->position();
  EXPECT_NEAR(now.x, at.x, 0.3f);
  EXPECT_NEAR(now.z, at.z, 0.3f);
  EXPECT_GT(now.y, at.y + 0.5f) << "lifted by a metre";
}

TEST_F(CrashRespawnTest, GhostedForThreeSecondsAfterARestart) {
  BuiltBike other = Rival(false);
  Steps(1);
  Collider* mine = bike().GetComponent<Collider>();
  Collider* theirs = other.root->GetComponent<Collider>();
  // Shows that the colliders met normally before, so the ignoring seen next comes from Restart.
  EXPECT_FALSE(Physics::GetIgnoreCollision(mine, theirs));
  bike().Restart(scene.course.waypoints[3]->transform());
  EXPECT_TRUE(Physics::GetIgnoreCollision(mine, theirs));
  EXPECT_TRUE(Physics::GetIgnoreCollision(bike().coll_frontWheel, theirs)) << "wheels are ghosted too";
  // Three seconds are 150 steps: after 149 (2.98 s) the bikes still pass through each other, after
  // 151 (3.02 s) they collide again.
  Steps(149);
  EXPECT_TRUE(Physics::GetIgnoreCollision(mine, theirs));
  Steps(2);
  EXPECT_FALSE(Physics::GetIgnoreCollision(mine, theirs));
}

TEST_F(CrashRespawnTest, PauseFreezesAndResumeRestoresTheTorques) {
  hub().Vertical = 0;
  hub().rearBrakeOn = true;
  Steps(3);
  const float brake = bike().coll_rearWheel->brakeTorque();
  ASSERT_GT(brake, 0);
  MTBManager::OnGameStateChange.Invoke(race::GameState::PAUSE);
  EXPECT_EQ(bike().coll_rearWheel->brakeTorque(), 0);
  EXPECT_EQ(bike().m_Rigidbody->velocity(), Vector3::zero);
  MTBManager::OnGameStateChange.Invoke(race::GameState::PLAY);
  // Compared exactly, and with no step in between, because resuming must put back the stored
  // torque and not work out a new one.
  EXPECT_EQ(bike().coll_rearWheel->brakeTorque(), brake);
}

TEST_F(CrashRespawnTest, NearestPointPrefersTheFirstOnATieAndAnEmptyListMeansInPlace) {
  const Vector3 w0 = scene.course.waypoints[0]->transform()->position();
  const Vector3 w1 = scene.course.waypoints[1]->transform()->position();
  // The midpoint is equally far from both waypoints, so only the order of the list decides, and
  // index 0 wins.
  bike().transform()->SetPosition((w0 + w1) * 0.5f);
  EXPECT_EQ(bike().NearestPoint(), scene.course.waypoints[0]->transform());
  bike().spawnPoint.clear();
  EXPECT_EQ(bike().NearestPoint(), bike().transform());
}

}  // namespace
}  // namespace mtb
