#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/math/ApproxEqual.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using mtb::testing::Near;

class CameraTest : public test::EngineTest {
 protected:
  Camera* MakeCamera(const char* name = "Camera", bool mainTag = true) {
    GameObject* object = GameObject::Create(name);
    if (mainTag) object->SetTag("MainCamera");
    return object->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera("Untagged", false);
  Camera* first = MakeCamera("First");
  Camera* second = MakeCamera("Second");
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  // Coming back keeps creation order, not the order of enabling.
  second->gameObject()->SetActive(true);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, first, second}));

  Object::DestroyImmediate(first->gameObject());
  EXPECT_EQ(Camera::main(), second);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, second}));
  second->gameObject()->SetTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, WorldToScreenPutsTheViewCentreMidScreenWithDepthAsDistance) {
  Camera* camera = MakeCamera();
  camera->transform()->SetPosition({1, 2, 3});
  const Vector3 ahead = camera->WorldToScreenPoint({1, 2, 13});
  EXPECT_TRUE(Near(ahead, {640, 360, 10}, 1e-3f));
  // The top edge of a 60° field of view at 10 m is 10·tan 30° above the axis.
  const Vector3 top = camera->WorldToScreenPoint({1, 2 + 10 * std::tan(30 * Mathf::Deg2Rad), 13});
  EXPECT_NEAR(top.y, 720, 0.05f);
  // x grows to the right (+X) as the camera looks along +Z.
  EXPECT_GT(camera->WorldToScreenPoint({2, 2, 13}).x, 640);
}

struct RoundTripCase {
  bool orthographic;
  Vector3 cameraPosition;
  Vector3 cameraEuler;
  Vector3 world;
};

class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTripTest, ScreenToWorldUndoesWorldToScreen) {
  const RoundTripCase& c = GetParam();
  Screen::SetResolution(800, 600);
  Camera* camera = MakeCamera();
  camera->orthographic = c.orthographic;
  camera->fieldOfView = 75;
  camera->transform()->SetPosition(c.cameraPosition);
  camera->transform()->SetEulerAngles(c.cameraEuler);
  const Vector3 screen = camera->WorldToScreenPoint(c.world);
  EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), c.world, 2e-3f));
  const Vector3 viewport = camera->WorldToViewportPoint(c.world);
  EXPECT_TRUE(Near(camera->ViewportToScreenPoint(viewport), screen, 1e-2f));
  EXPECT_NEAR(viewport.z, Vector3::Dot(c.world - c.cameraPosition, camera->transform()->forward()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraRoundTripTest,
                         ::testing::Values(RoundTripCase{false, {0, 0, 0}, {0, 0, 0}, {1, -2, 20}},
                                           RoundTripCase{false, {5, 3, -4}, {20, 135, 0}, {0, 0, 0}},
                                           RoundTripCase{false, {0, 1, 0}, {0, 90, 10}, {50, 2, 1}},
                                           RoundTripCase{true, {2, 2, 2}, {30, -45, 0}, {0, 1, 5}}));

TEST_F(CameraTest, PixelRectFollowsTheScreenAndViewportRect) {
  Camera* camera = MakeCamera();
  camera->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
  EXPECT_EQ(camera->pixelWidth(), 640);
  EXPECT_EQ(camera->pixelHeight(), 720);
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, 960, 1e-3f);
}

TEST_F(CameraTest, ScreenRefusesEmptySizesAndStartsAtTheDefaultInEveryEngine) {
  Screen::SetResolution(0, 100);
  EXPECT_EQ(Screen::width(), 1280);
  Screen::SetResolution(320, 240);
  EXPECT_EQ(Screen::height(), 240);
  RestartEngine();
  EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
  EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
}

}  // namespace
}  // namespace mtb
