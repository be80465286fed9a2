#include <set>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "kit/GameManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "race/AI.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "race/Waypoint.h"
#include "support/RaceFixture.h"

namespace mtb {
namespace {

constexpr float kTouchCeiling = 1 / 1.112f;

// One computer rider behind the start line of a straight course, released at once.
class AITest : public test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    test::StraightRace course;
    course.opponents = 1;
    Race(course);
    ASSERT_TRUE(race);
    Steps(2);  // started, released
  }
  const BuiltBike& rival() const { return race->opponents[0]; }
  AI& ai() const { return *rival().root->GetComponent<AI>(); }
  // The speed the AI sees stays where the test puts it.
  void HoldSpeed(float kmh) {
    rival().bike->SetEnabled(false);
    rival().bike->bikeSpeed = kmh;
  }
  Waypoint& target() const { return *race->course.waypoints[static_cast<size_t>(ai().targetIndex())]; }
};

TEST_F(AITest, TheRiderStopsPedallingAtFifteenKilometresAnHourOverTheLevel) {
  struct Case {
    int level;
    float kmh;
    float vertical;
  };
  const std::vector<Case> cases = {{1, 15.9f, kTouchCeiling}, {1, 16.0f, 0}, {1, 16.1f, 0},
                                   {10, 24.9f, kTouchCeiling}, {10, 25.0f, 0}, {10, 26.0f, 0}};
  for (const Case& c : cases) {
    GameManager::Instance().CurrentLevel = c.level;
    HoldSpeed(c.kmh);
    Steps(1);
    EXPECT_FLOAT_EQ(rival().hub->Vertical, c.vertical) << "level " << c.level << " at " << c.kmh << " km/h";
  }
}

TEST_F(AITest, ThePedalFollowsTheHintAndTheHeightOfTheNextWaypoint) {
  HoldSpeed(5);
  Waypoint& next = target();
  const float riderHeight = rival().root->transform()->position().y;
  auto heightAbove = [&](float metres) {
    Vector3 p = next.transform()->position();
    p.y = riderHeight + metres;
    next.transform()->SetPosition(p);
  };
  struct Case {
    float input;
    float targetAbove;  // metres, the next waypoint's height over the rider's
    float vertical;
  };
  // Climbing or level: full effort; a negative hint turns it into the sprint (1.0) on the way up
  // and into coasting on the way down.
  for (const Case& c : std::vector<Case>{{1, 5, kTouchCeiling}, {1, -1.5f, kTouchCeiling}, {-0.5f, 5, 1.0f},
                                         {-0.5f, -3, -0.5f}, {0.5f, -3, 0.5f / 1.112f}}) {
    next.input = c.input;
    heightAbove(c.targetAbove);
    Steps(1);
    EXPECT_FLOAT_EQ(rival().hub->Vertical, c.vertical) << "input " << c.input << ", target " << c.targetAbove << " m";
  }
  // Descending towards a "ride freely" hint: a fresh effort below 0.8 every step.
  next.input = 1;
  heightAbove(-3);
  std::set<float> seen;
  for (int i = 0; i < 20; ++i) {
    Steps(1);
    const float v = rival().hub->Vertical;
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 0.8f / 1.112f);
    seen.insert(v);
  }
  EXPECT_GT(seen.size(), 10u) << "drawn anew every step";
}

TEST_F(AITest, TheRearBrakeFollowsTheHintOfTheNextWaypoint) {
  HoldSpeed(5);
  target().brake = true;
  Steps(1);
  EXPECT_TRUE(rival().hub->rearBrakeOn);
  target().brake = false;
  Steps(1);
  EXPECT_FALSE(rival().hub->rearBrakeOn);
}

TEST_F(AITest, PassingWithinFiveMetresAdvancesTheTargetEvenWhenMovingAway) {
  HoldSpeed(5);
  const int before = ai().targetIndex();
  const Vector3 w = target().transform()->position();
  Place(rival(), w + Vector3(0, 0.2f, 4.5f));  // just past it, facing on
  Steps(1);
  EXPECT_EQ(ai().targetIndex(), before + 1);
  EXPECT_EQ(ai().currentTarget.Get(), race->course.waypoints[static_cast<size_t>(before)]->transform())
      << "where it respawns after a crash";
}

TEST_F(AITest, AStuckRiderRestartsAtItsTargetOnceASecond) {
  rival().body->SetIsKinematic(true);  // stuck fast
  const int before = rival().bike->restartCount();
  const Vector3 w = target().transform()->position();
  Seconds(0.9f, 0.02f);
  EXPECT_EQ(rival().bike->restartCount(), before);
  Seconds(0.2f, 0.02f);
  EXPECT_EQ(rival().bike->restartCount(), before + 1);
  const Vector3 at = rival().root->transform()->position();
  EXPECT_NEAR(at.z, w.z, 0.01f) << "put back at the waypoint it was heading for";
  EXPECT_NEAR(at.y, w.y + 1, 0.01f) << "lifted by a metre";
  Seconds(1.0f, 0.02f);
  EXPECT_EQ(rival().bike->restartCount(), before + 2);
  Seconds(1.0f, 0.02f);
  EXPECT_EQ(rival().bike->restartCount(), before + 3);
}

TEST_F(AITest, ARiderThatGetsNowhereWithoutStandingStillIsRestartedAfterTenSeconds) {
  // Rocking about a waypoint it overshot: never below the stuck speed, never any further along.
  rival().body->SetIsKinematic(true);
  HoldSpeed(5);
  const int before = rival().bike->restartCount();
  const Vector3 w = target().transform()->position();
  Seconds(9.8f, 0.02f);
  EXPECT_EQ(rival().bike->restartCount(), before) << "moving, so not stuck by the speed rule";
  Seconds(0.4f, 0.02f);
  EXPECT_EQ(rival().bike->restartCount(), before + 1);
  const Vector3 at = rival().root->transform()->position();
  EXPECT_NEAR(at.z, w.z, 0.01f) << "put back at the waypoint it was heading for";
  EXPECT_NEAR(at.y, w.y + 1, 0.01f);
}

TEST_F(AITest, AStillBikeHangingInTheAirOverAGateIsNotStuck) {
  Seconds(2.1f, 0.02f);  // the checkpoint under waypoint 3 is shown
  Waypoint& gate = *race->course.waypoints[3];
  ASSERT_TRUE(race->checkpoints[0]->gameObject()->activeInHierarchy());
  // Held just over the gate's 5 m high volume (as over a jump): the wheels' 2 m rays reach the
  // volume, not the ground. The rival's stuck rule and the player's (pedalling) both ignore it.
  const BuiltBike* player = &race->player;
  for (const BuiltBike* bike : {&rival(), player}) {
    bike->body->SetIsKinematic(true);
    Place(*bike, gate.transform()->position() + Vector3(bike == &rival() ? -3.0f : 3.0f, 5.2f, 0));
  }
  race->player.hub->Vertical = 0.5f;
  const int rivalBefore = rival().bike->restartCount(), playerBefore = race->player.bike->restartCount();
  Seconds(3.5f, 0.02f);
  EXPECT_EQ(rival().bike->restartCount(), rivalBefore) << "a trigger volume is not ground";
  EXPECT_EQ(race->player.bike->restartCount(), playerBefore) << "a trigger volume is not ground";
}

// --- the obstacle sensors ------------------------------------------------------------------------

using AISensorTest = test::EngineTest;

TEST_F(AISensorTest, SideHitsSteerAwayCancelOutAndHandOverToTheCentre) {
  // A rider at the origin facing +z; sensors 1 m ahead, 30 degrees apart, 5 m long.
  struct Obstacle {
    Vector3 centre;
    Vector3 size;
    bool ground = false;
    bool trigger = false;
    float yaw = 0;  // degrees
  };
  // A box turned by 45 degrees just off the centre line shows the centre sensor a slanted face.
  const Obstacle slantedLeftFace{{0.5f, 0, 4}, {1, 2, 1}, false, false, 45};
  const Obstacle slantedRightFace{{-0.5f, 0, 4}, {1, 2, 1}, false, false, 45};
  const Obstacle right{{2.2f, 0, 4}, {1, 2, 1}}, left{{-2.2f, 0, 4}, {1, 2, 1}};
  struct Case {
    const char* what;
    std::vector<Obstacle> obstacles;
    bool avoiding;
    float steer;  // degrees
  };
  const std::vector<Case> cases = {
      {"nothing ahead", {}, false, 7},
      {"right only: steer left", {right}, true, -22.5f},
      {"left only: steer right", {left}, true, 22.5f},
      {"both sides, centre clear", {right, left}, true, 0},
      {"both sides and a wall straight ahead", {right, left, {{0, 0, 5}, {1, 2, 1}}}, true, 45},
      {"centre hit on a face turned towards -x", {slantedLeftFace}, true, -45},
      {"centre hit on a face turned towards +x", {slantedRightFace}, true, 45},
      {"ground is no obstacle", {{{0, 0, 4}, {6, 2, 1}, true}}, false, 7},
      {"nor is a checkpoint volume", {{{0, 0, 4}, {6, 2, 1}, false, true}}, false, 7},
  };
  Transform* self = GameObject::Create("rider")->transform();
  for (const Case& c : cases) {
    std::vector<GameObject*> made;
    for (const Obstacle& o : c.obstacles) {
      GameObject* box = GameObject::Create("obstacle");
      box->transform()->SetPositionAndRotation(o.centre, Quaternion::Euler(0, o.yaw, 0));
      auto* collider = box->AddComponent<BoxCollider>();
      collider->SetSize(o.size);
      collider->SetIsTrigger(o.trigger);
      if (o.ground) box->SetTag("Ground");
      made.push_back(box);
    }
    // Other sensor angles asked in between (the autopilot's 20 degrees, and a third) must not
    // leak into this one's rays.
    float ignored = 0;
    for (size_t k = 0; k < static_cast<size_t>(&c - cases.data()) % 3; ++k)
      AI::Sense(*self, Vector3(0, 0, 1), k == 0 ? 20.0f : 10.0f, 6, 1, ignored);
    float steer = 7;  // left alone unless a sensor fires
    EXPECT_EQ(AI::Sense(*self, Vector3(0, 0, 1), 30, 5, 45, steer), c.avoiding) << c.what;
    EXPECT_FLOAT_EQ(steer, c.steer) << c.what;
    for (GameObject* box : made) Object::DestroyImmediate(box);
  }
}

}  // namespace
}  // namespace mtb
