/*
 * Checks Camera and Screen with points whose answers can be worked out by hand: which camera
 * counts as main, where a world point lands on screen, and whether the way back returns to it.
 * Each test gets its cameras from MakeCamera, which gives every camera a game object of its own.
 * Tests that set no resolution rely on the default 1280 by 720, so changing that default moves
 * their expected 640, 360, 720 and 960. The resolution is shared through Screen rather than held
 * by a camera, so resizing affects cameras that already exist.
 */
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
    // Tagged before the component is added, so the camera never exists without its tag.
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
  // The two cameras drop out in different ways: this one by its component, the next by its whole
  // object. With both out, main is null although the untagged camera is still enabled.
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  // Coming back keeps creation order, not the order of enabling.
  second->gameObject()->SetActive(true);
  // Enabled after second came back, so a list kept in order of enabling would name second here.
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, first, second}));

  // The camera must leave the list within this call, as the next lines check. The pointer first
  // must not be used after it.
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
  // The field of view is left unset, so this also pins its default of 60: 360 + 360 · tan 30° /
  // tan(60° / 2) = 720.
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
  // A 4:3 screen, so an aspect ratio fixed at the default 16:9 would not go unnoticed.
  Screen::SetResolution(800, 600);
  Camera* camera = MakeCamera();
  camera->orthographic = c.orthographic;
  camera->fieldOfView = 75;
  camera->transform()->SetPosition(c.cameraPosition);
  camera->transform()->SetEulerAngles(c.cameraEuler);
  // The z of the result carries the depth, without which the way back could not pick one point
  // along the line of sight.
  const Vector3 screen = camera->WorldToScreenPoint(c.world);
  EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), c.world, 2e-3f));
  const Vector3 viewport = camera->WorldToViewportPoint(c.world);
  EXPECT_TRUE(Near(camera->ViewportToScreenPoint(viewport), screen, 1e-2f));
  // Depth is measured along the view axis, not straight to the point: {1, -2, 20} seen from the
  // unrotated origin gives 20, not its distance of about 20.12.
  EXPECT_NEAR(viewport.z, Vector3::Dot(c.world - c.cameraPosition, camera->transform()->forward()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraRoundTripTest,
                         ::testing::Values(RoundTripCase{false, {0, 0, 0}, {0, 0, 0}, {1, -2, 20}},
                                           RoundTripCase{false, {5, 3, -4}, {20, 135, 0}, {0, 0, 0}},
                                           RoundTripCase{false, {0, 1, 0}, {0, 90, 10}, {50, 2, 1}},
                                           RoundTripCase{true, {2, 2, 2}, {30, -45, 0}, {0, 1, 5}}));

// A camera keeps its last matrices; after any change to what they are made of, its answers must
// be those of a camera that never answered before, to the bit.
TEST_F(CameraTest, PointsFollowEveryChangeOfTheCameraAsAFreshCameraGivesThem) {
  struct Change {
    const char* what;
    void (*apply)(Camera&);
  };
  // Changes pile up on the same camera, so order matters: the orthographic size is changed only
  // once the projection is orthographic, where it affects the answers.
  const Change changes[] = {
      {"moved", [](Camera& c) { c.transform()->SetPosition({3, 2, -1}); }},
      {"turned", [](Camera& c) { c.transform()->SetEulerAngles({10, 40, 0}); }},
      {"zoomed", [](Camera& c) { c.fieldOfView = 80; }},
      {"clipped", [](Camera& c) { c.nearClipPlane = 1; }},
      {"made orthographic", [](Camera& c) { c.orthographic = true; }},
      {"orthographic size", [](Camera& c) { c.orthographicSize = 9; }},
      {"viewport rect", [](Camera& c) { c.rect = Rect(0.5f, 0.0f, 0.5f, 1.0f); }},
      {"far clip", [](Camera& c) { c.farClipPlane = 50; }},
      {"screen resized", [](Camera&) { Screen::SetResolution(640, 640); }},
      {"moved by its parent", [](Camera& c) { c.transform()->parent()->SetPosition({0, 5, 0}); }},
      {"unchanged", [](Camera&) {}},
  };
  Screen::SetResolution(800, 600);
  GameObject* rig = GameObject::Create("Rig");
  Camera* kept = MakeCamera("Kept");
  kept->transform()->SetParent(rig->transform(), false);
  const Vector3 world{1, 2, 13}, screen{100, 500, 20};
  // Exact comparison, because a tolerance could hide a stale matrix that differs only slightly.
  auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  // The two calls before each change make the kept camera work out its matrices for the old state;
  // without them there would be nothing stale to catch.
  for (const Change& change : changes) {
    (void)kept->WorldToScreenPoint(world);
    (void)kept->ScreenToWorldPoint(screen);
    change.apply(*kept);
    Camera* fresh = MakeCamera("Fresh", false);
    // World values, since the fresh camera has no parent to add the rig's movement.
    fresh->transform()->SetPositionAndRotation(kept->transform()->position(), kept->transform()->rotation());
    // Every camera setting touched in the table must be copied here; a new entry without its copy
    // would make the two cameras differ for the wrong reason.
    fresh->fieldOfView = kept->fieldOfView;
    fresh->nearClipPlane = kept->nearClipPlane;
    fresh->orthographic = kept->orthographic;
    fresh->orthographicSize = kept->orthographicSize;
    fresh->rect = kept->rect;
    fresh->farClipPlane = kept->farClipPlane;
    EXPECT_TRUE(same(kept->WorldToScreenPoint(world), fresh->WorldToScreenPoint(world))) << change.what;
    EXPECT_TRUE(same(kept->ScreenToWorldPoint(screen), fresh->ScreenToWorldPoint(screen))) << change.what;
    Object::DestroyImmediate(fresh->gameObject());
  }
}

TEST_F(CameraTest, PixelRectFollowsTheScreenAndViewportRect) {
  Camera* camera = MakeCamera();
  camera->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
  EXPECT_EQ(camera->pixelWidth(), 640);
  EXPECT_EQ(camera->pixelHeight(), 720);
  // The right half spans x from 640 to 1280, so its centre is 640 + 640 / 2 = 960.
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, 960, 1e-3f);
}

TEST_F(CameraTest, ScreenRefusesEmptySizesAndStartsAtTheDefaultInEveryEngine) {
  // One zero side is enough for refusal, and the width stays as it was.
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
