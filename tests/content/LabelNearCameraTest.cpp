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

}  // namespace
}  // namespace mtb
