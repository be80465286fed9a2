#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "camera_hud/BikeCamera.h"
#include "camera_hud/ChaseStep.h"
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
    Frames(2);
  }
  BikeCamera& chase() { return *scene.camera; }
};

TEST_F(BikeCameraTest, TheBikeHandsItselfOverAtStart) {
  EXPECT_EQ(chase().target.Get(), bike().transform());
  EXPECT_EQ(chase().BikerMan.Get(), bike().rider->transform());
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
  const Vector3 toRider = (bike().rider->transform()->position() - chase().transform()->position()).normalized();
  EXPECT_NEAR(Vector3::Dot(chase().transform()->forward(), toRider), 1, 1e-3f);
  EXPECT_EQ(chase().Switch, 1);
  bike().crashed = false;
  chase().Update();
  EXPECT_EQ(chase().transform()->position(), bike().cameraViews[0]->position());
}

TEST_F(BikeCameraTest, ChaseViewSitsOnTheBoomBehindTheBike) {
  Frames(120);
  const Vector3 pivot = bike().transform()->position() + Vector3(0, chase().height, 0);
  EXPECT_NEAR(Vector3::Distance(chase().transform()->position(), pivot), chase().distance, 1e-3f);
  EXPECT_NEAR(chase().transform()->eulerAngles().x, chase().Angle, 1e-2f);
}

TEST_F(BikeCameraTest, RestBikePushesOncePerCoolDown) {
  chase().RestBike();
  EXPECT_FLOAT_EQ(chase().restTime, 2);
  chase().restTime = 1.5f;
  chase().RestBike();
  EXPECT_FLOAT_EQ(chase().restTime, 1.5f) << "a second call within 2 s does nothing";
}

TEST(ChaseStepTest, RollIsATenthOfTheLean) {
  struct Case {
    float z, previous, expected;
  };
  for (const Case c : {Case{10, 0, 1}, Case{350, 0, -1}, Case{180, 3, 3}, Case{0, 2, 2}})
    EXPECT_FLOAT_EQ(ChaseStep::RollFor(c.z, c.previous), c.expected) << c.z;
}

}  // namespace
}  // namespace mtb
