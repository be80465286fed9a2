/*
 * Checks what the chase camera follows, where it sits, how its views cycle and what its keys do.
 * Some tests set a field on the bike and call Update on the camera directly, so that the bike has
 * no chance to recompute the field first; others run frames and let the bike and camera work
 * together. The last test needs no scene and checks the roll calculation alone.
 */
#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "camera_hud/BikeCamera.h"
#include "camera_hud/ChaseStep.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "platform/core/SceneManager.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "support/RideFixture.h"

namespace mtb {
namespace {

class BikeCameraTest : public test::RideTest {
 protected:
  void SetUp() override {
    RideTest::SetUp();
    Ride("flat");
    // Gives the bike time to hand itself to the camera, which every test here relies on.
    Frames(2);
  }
  BikeCamera& chase() { return *scene.camera; }
};

TEST_F(BikeCameraTest, TheBikeHandsItselfOverAtStart) {
  EXPECT_EQ(chase().target.Get(), bike().transform());
  EXPECT_EQ(chase().BikerMan.Get(), bike().rider->transform());
  // The camera holds the address of the bike's own list, not a copy, so changes to that list reach
  // the camera.
  EXPECT_EQ(chase().cameraSwitchView, &bike().cameraViews);
}

TEST_F(BikeCameraTest, ViewsCycleThroughTheBikesViewpoints) {
  ASSERT_EQ(bike().cameraViews.size(), 2u);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    input().Tap(KeyCode::L);
    Frames(2);
    seen.push_back(chase().Switch);
  }
  // Two extra views make a cycle of three: 0 is the chase view, and 1 and 2 are the bike's own
  // viewpoints.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  std::vector<Ref<Transform>> none;
  chase().cameraSwitchView = &none;
  chase().Switch = 0;
  chase().CameraSwitch();
  EXPECT_EQ(chase().Switch, 0) << "with no extra views the cycle wraps at once";
}

TEST_F(BikeCameraTest, FieldOfViewFollowsSpeed) {
  struct Case {
    float kmh;
    float fov;
  };
  // The view widens by 1 degree for every 10 km/h from 60, so 150 gives 75 and 300 gives 90, where
  // it stops; 500 still gives 90.
  for (const Case c : {Case{0, 60}, Case{150, 75}, Case{300, 90}, Case{500, 90}}) {
    bike().bikeSpeed = c.kmh;
    chase().Update();
    EXPECT_FLOAT_EQ(scene.camera->GetComponent<Camera>()->fieldOfView, c.fov) << c.kmh;
  }
}

TEST_F(BikeCameraTest, ACrashOverridesTheViewThenItComesBack) {
  chase().Switch = 1;
  bike().crashed = true;
  chase().Update();
  // A dot product of 1 between two unit vectors means the camera looks straight at the rider.
  const Vector3 toRider = (bike().rider->transform()->position() - chase().transform()->position()).normalized();
  EXPECT_NEAR(Vector3::Dot(chase().transform()->forward(), toRider), 1, 1e-3f);
  EXPECT_EQ(chase().Switch, 1);
  bike().crashed = false;
  chase().Update();
  // Switch kept its value of 1 through the crash, so the camera returns to the first of the bike's
  // viewpoints without a key press.
  EXPECT_EQ(chase().transform()->position(), bike().cameraViews[0]->position());
}

TEST_F(BikeCameraTest, ChaseViewSitsOnTheBoomBehindTheBike) {
  // Two seconds for the camera to come to rest at its full distance before it is measured.
  Frames(120);
  const Vector3 pivot = bike().transform()->position() + Vector3(0, chase().height, 0);
  EXPECT_NEAR(Vector3::Distance(chase().transform()->position(), pivot), chase().distance, 1e-3f);
  EXPECT_NEAR(chase().transform()->eulerAngles().x, chase().Angle, 1e-2f);
}

TEST_F(BikeCameraTest, RestBikePushesOncePerCoolDown) {
  chase().RestBike();
  EXPECT_FLOAT_EQ(chase().restTime, 2);
  // A value that a push would not leave behind: had the second call pushed, the timer would read 2
  // again.
  chase().restTime = 1.5f;
  chase().RestBike();
  EXPECT_FLOAT_EQ(chase().restTime, 1.5f) << "a second call within 2 s does nothing";
}

// G rights the bike with one push that lifts it about a metre, whatever it weighs.
TEST_F(BikeCameraTest, RightingLiftsTheBikeAboutAMetreWhateverItsMass) {
  for (const float mass : {90.0f, 300.0f}) {
    // Each mass gets a fresh engine and ride, so the second run inherits nothing from the first.
    RestartEngine();
    Ride("flat");
    scene.bike.body->SetMass(mass);
    Seconds(2);
    const float rest = bike().transform()->position().y;
    // Clears the cool-down, which would otherwise swallow the push.
    chase().restTime = 0;
    chase().RestBike();
    float top = rest;
    for (int step = 0; step < 100; ++step) {
      Steps(1);
      // Keeps the highest point, because the bike is back on the ground by the end of the two
      // seconds.
      top = std::max(top, bike().transform()->position().y);
    }
    EXPECT_NEAR(top - rest, 1.0f, 0.35f) << mass << " kg";
  }
}

// Scenery behind the bike pulls the boom in; the bike's own views show the course and the bikes.
TEST_F(BikeCameraTest, SceneryBehindTheBikePullsTheBoomInAndTheViewsShowTheCourse) {
  Frames(120);
  GameObject* wall = GameObject::Create("Shed");
  wall->transform()->SetPosition(bike().transform()->position() - bike().transform()->forward() * 2.5f);
  // The shed is 0.5 m thick and centred 2.5 m back, so its near face is about 2.25 m behind the
  // bike.
  wall->AddComponent<BoxCollider>()->SetSize(Vector3(6, 6, 0.5f));
  Frames(3);
  const Vector3 pivot = bike().transform()->position() + Vector3(0, chase().height, 0);
  EXPECT_LT(Vector3::Distance(chase().transform()->position(), pivot), 2.5f) << "in front of the shed";

  auto* camera = chase().GetComponent<Camera>();
  const int shown[] = {scene.course.ground->layer(), bike().gameObject()->layer()};
  for (int view = 1; view <= 2; ++view) {
    input().Tap(KeyCode::L);
    Frames(2);
    ASSERT_EQ(chase().Switch, view);
    // The culling mask has one bit per layer, and a layer is drawn only while its bit is set.
    for (const int layer : shown) EXPECT_TRUE(camera->cullingMask & (1 << layer)) << "view " << view << " layer " << layer;
  }
}

int reloads = 0;

// R is the rider's restart only; the scene reload is the developer's F5, off unless asked for.
TEST_F(BikeCameraTest, RRestartsTheRiderAndOnlyTheDeveloperKeyReloads) {
  // Stands in for the scene's loader, so a reload only raises the counter and leaves the scene as
  // it is. The counter is at namespace scope because the lambda captures nothing.
  SceneManager::Register(SceneManager::GetActiveScene().name, [] { ++reloads; });
  reloads = 0;
  scene.controls.keyboard->SetEnabled(true);
  input().Press(KeyCode::R);
  Frames(3);
  EXPECT_TRUE(hub().restartBike);
  input().Release(KeyCode::R);
  input().Tap(chase().kDebugReloadKey);
  Frames(3);
  EXPECT_EQ(reloads, 0) << "neither R nor the reload key reloads outside development builds";
  EXPECT_TRUE(bike().gameObject()->activeInHierarchy());
  // The same key is tapped with the switch off and then on, so the one reload counted is due to
  // the switch.
  chase().debugReload = true;
  input().Tap(chase().kDebugReloadKey);
  Frames(2);
  EXPECT_EQ(reloads, 1);
}

TEST(ChaseStepTest, RollIsATenthOfTheLean) {
  struct Case {
    float z, previous, expected;
  };
  // Angles above 180 count as leaning the other way: 350 is -10 and gives -1. At exactly 0 or 180
  // there is no side to lean to, and the previous roll is kept.
  for (const Case c : {Case{10, 0, 1}, Case{350, 0, -1}, Case{180, 3, 3}, Case{0, 2, 2}})
    EXPECT_FLOAT_EQ(ChaseStep::RollFor(c.z, c.previous), c.expected) << c.z;
}

}  // namespace
}  // namespace mtb
