#include <gtest/gtest.h>

#include "content/bike/LabelNearCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using LabelNearCameraTest = test::EngineTest;

TEST_F(LabelNearCameraTest, TheLabelHidesWhileTheCameraIsAtItAndShowsOnceItDrawsAway) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  GameObject* bike = GameObject::Create("Bike");
  GameObject* label = GameObject::Create("PositionLabel", bike->transform());
  label->transform()->SetLocalPosition(Vector3(0, 2.2f, 0));
  bike->AddComponent<LabelNearCamera>()->label = label;

  struct Step {
    float cameraBehindMetres;  // along the ground, at the label's height
    bool shown;
  };
  for (const Step step : {Step{6, true}, Step{1, false}, Step{2.4f, false}, Step{2.6f, true}, Step{0, false}}) {
    camera->transform()->SetPosition(Vector3(0, 2.2f, -step.cameraBehindMetres));
    Frames(1);
    EXPECT_EQ(label->activeSelf(), step.shown) << step.cameraBehindMetres << " m";
  }
}

// However the bike is turned, scaled or placed, the label shows exactly when its own distance
// from the camera is at least the threshold, including just either side of it and of the range
// where the bike's pose alone settles it.
TEST_F(LabelNearCameraTest, ItShowsExactlyWhenTheLabelItselfIsFarEnoughForAnyPoseOfTheBike) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  GameObject* bike = GameObject::Create("Bike");
  GameObject* label = GameObject::Create("PositionLabel", bike->transform());
  label->transform()->SetLocalPosition(Vector3(0.3f, 2.2f, -0.4f));
  bike->AddComponent<LabelNearCamera>()->label = label;

  struct Pose {
    Vector3 at;
    Vector3 eulerDegrees;
    Vector3 scale;
  };
  const Pose poses[] = {
      {Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3::one},
      {Vector3(1830.5f, 412.25f, -977.75f), Vector3(35, 170, -80), Vector3::one},
      {Vector3(-20, 3, 5), Vector3(180, 0, 0), Vector3(3, 3, 3)},  // upside down, scaled up
      {Vector3(7, 0, 7), Vector3(0, 90, 0), Vector3(0.5f, 2, 1)},
      {Vector3(2e5f, 0, 0), Vector3(10, 20, 30), Vector3::one},  // beyond where the bound is kept
  };
  // Camera distances from the label along a few directions: around the threshold and around the
  // bike's own reach, where the shortcut begins to decide.
  const float metres[] = {0, 2.4999998f, 2.5f, 2.5000002f, 2.6f, 4.5f, 5.0f, 5.5f, 8, 30, 400};
  const Vector3 directions[] = {Vector3(0, 0, -1), Vector3(1, 1, 0).normalized(), Vector3(-0.3f, -0.9f, 0.3f).normalized()};
  for (const Pose& pose : poses) {
    bike->transform()->SetPositionAndRotation(pose.at, Quaternion::Euler(pose.eulerDegrees));
    bike->transform()->SetLocalScale(pose.scale);
    for (const Vector3& direction : directions)
      for (const float m : metres) {
        camera->transform()->SetPosition(label->transform()->position() + direction * m);
        Frames(1);
        const Vector3 eye = camera->transform()->position();
        EXPECT_EQ(label->activeSelf(), Vector3::Distance(label->transform()->position(), eye) >= 2.5f)
            << pose.at.x << " m out, camera " << m << " m off";
      }
  }
}

}  // namespace
}  // namespace mtb
