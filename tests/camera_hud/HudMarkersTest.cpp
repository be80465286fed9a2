/*
 * Checks where the race HUD's markers end up when the checkpoint is put at a known place. SetUp
 * builds a race camera at the origin, a marker on an overlay canvas, a pointer on a canvas in
 * front of its own camera, and a loose arrow in the world. Each test moves the checkpoint through
 * CheckpointAt, which also runs a frame, and then reads back positions and rolls. The expected
 * pixels rest on the 1280 x 720 resolution set first.
 */
#include <gtest/gtest.h>

#include "camera_hud/DirectionArrow.h"
#include "camera_hud/HUDDirectionArrow.h"
#include "camera_hud/HUDDynamicObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// A race camera at the origin looking along +z on a 1280 x 720 screen, the current checkpoint
// wherever a test puts it, and the three markers pointing at it.
class HudMarkersTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetResolution(1280, 720);
    // Lives until SetUp returns, so the whole scene is put together inside one batch, before a
    // test runs its first frame.
    BuildBatch batch;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<Camera>();
    race = GameObject::Create("RaceManager")->AddComponent<MTBManager>();
    checkpoint = GameObject::Create("Checkpoint")->AddComponent<Checkpoint>();

    GameObject* overlay = GameObject::Create("Overlay");
    RectTransform::Of(overlay);
    overlay->AddComponent<Canvas>();
    marker = RectTransform::Create("Marker", overlay->transform())->gameObject()->AddComponent<HUDDynamicObject>();

    GameObject* uiCameraObject = GameObject::Create("HudCamera");
    // Keeps the HUD camera and its canvas 500 units below the origin, well away from the race
    // camera and the checkpoints.
    uiCameraObject->transform()->SetPosition(Vector3(0, -500, 0));
    uiCamera = uiCameraObject->AddComponent<Camera>();
    uiCamera->orthographic = true;
    GameObject* hud = GameObject::Create("Hud");
    RectTransform::Of(hud);
    auto* canvas = hud->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(uiCamera);
    canvas->planeDistance = 10;
    pointer = RectTransform::Create("Pointer", hud->transform())->gameObject()->AddComponent<HUDDirectionArrow>();
    pointer->uiCamera = uiCamera;

    arrow = GameObject::Create("Arrow")->AddComponent<DirectionArrow>();
  }
  // Makes the checkpoint the race's current one and runs one frame, so the markers have updated by
  // the time a test reads them.
  void CheckpointAt(const Vector3& world) {
    checkpoint->transform()->SetPosition(world);
    race->currentCheckPoint = checkpoint;
    Frames(1);
  }
  // Where the pointer shows on the screen.
  Vector2 PointerOnScreen() const {
    // This canvas hangs in front of uiCamera, so the pointer's position is a world point and has
    // to be projected by that camera to become pixels.
    const Vector3 s = uiCamera->WorldToScreenPoint(pointer->transform()->position());
    return {s.x, s.y};
  }
  Vector2 MarkerOnScreen() const {
    // On the overlay canvas the position is already in pixels, so no camera takes part.
    const Vector3 p = marker->transform()->position();
    return {p.x, p.y};
  }
  // A world point that the race camera shows at screen pixel (x, y), 20 m ahead.
  Vector3 Showing(float x, float y) const { return camera->ScreenToWorldPoint(Vector3(x, y, 20)); }

  Camera* camera = nullptr;
  Camera* uiCamera = nullptr;
  MTBManager* race = nullptr;
  Checkpoint* checkpoint = nullptr;
  HUDDynamicObject* marker = nullptr;
  HUDDirectionArrow* pointer = nullptr;
  DirectionArrow* arrow = nullptr;
};

TEST_F(HudMarkersTest, OnScreenMarkersSitOnTheCheckpointAndOffScreenTheyStayInsideTheBorder) {
  struct Case {
    const char* where;
    Vector2 shownAt;  // the checkpoint's screen point, pixels
    Vector2 pointer;
    Vector2 marker;
  };
  // The limits lie 100 px in from the edges: x runs from 100 to 1280 - 100 = 1180 and y from 100
  // to 720 - 100 = 620. A point at x -400 is therefore shown at 100, and one at y 900 at 620,
  // while the other coordinate keeps its value.
  const std::vector<Case> cases = {
      {"straight ahead", {640, 360}, {640, 360}, {640, 360}},
      {"inside the border", {300, 200}, {300, 200}, {300, 200}},
      {"off the left edge", {-400, 360}, {100, 360}, {100, 360}},
      {"off the right edge", {1700, 360}, {1180, 360}, {1180, 360}},
      {"off the top", {640, 900}, {640, 620}, {640, 620}},
      // Between width - 100 and width the pointer still counts it on screen; the marker does not.
      {"in the right border", {1230, 360}, {1230, 360}, {1180, 360}},
      {"in the bottom border", {640, 50}, {640, 100}, {640, 100}},
  };
  for (const Case& c : cases) {
    CheckpointAt(Showing(c.shownAt.x, c.shownAt.y));
    // newPositon keeps the point before it is held to the border: for the right edge case it reads
    // 1700 while the marker stands at 1180.
    EXPECT_NEAR(marker->newPositon.x, c.shownAt.x, 0.5f) << c.where;
    EXPECT_NEAR(PointerOnScreen().x, c.pointer.x, 0.5f) << c.where;
    EXPECT_NEAR(PointerOnScreen().y, c.pointer.y, 0.5f) << c.where;
    EXPECT_NEAR(MarkerOnScreen().x, c.marker.x, 0.5f) << c.where;
    EXPECT_NEAR(MarkerOnScreen().y, c.marker.y, 0.5f) << c.where;
    EXPECT_NEAR(pointer->transform()->localPosition().z, 0, 1e-4f) << c.where << ": flat on its canvas";
  }
}

TEST_F(HudMarkersTest, TheMarkerRollsWithTheCompassHeadingAndThePointerWithTheDirectionFromTheCamera) {
  struct Case {
    Vector3 checkpoint;
    float markerRoll;   // degrees
    float pointerRoll;
  };
  // Rolls count from +x towards +z, so equal parts of both, (30, 0, 30), give 45. The race camera
  // stands at the origin, which is why both markers expect the same angle here.
  const std::vector<Case> cases = {
      {{0, 0, 30}, 90, 90},      // due +z
      {{-30, 0, 0}, 180, 180},   // due -x
      {{30, 0, 0}, 0, 0},        // due +x
      {{30, 0, 30}, 45, 45},
  };
  for (const Case& c : cases) {
    CheckpointAt(c.checkpoint);
    EXPECT_NEAR(marker->transform()->localEulerAngles().z, c.markerRoll, 0.01f) << c.checkpoint.x << "," << c.checkpoint.z;
    EXPECT_NEAR(pointer->transform()->localEulerAngles().z, c.pointerRoll, 0.01f) << c.checkpoint.x << "," << c.checkpoint.z;
  }
  // The heading does not depend on where the race camera looks.
  camera->transform()->SetRotation(Quaternion::Euler(0, 120, 0));
  // Sets the same +z checkpoint again to run a frame after the camera's turn; a roll that followed
  // the view would leave 90.
  CheckpointAt({0, 0, 30});
  EXPECT_NEAR(marker->transform()->localEulerAngles().z, 90, 0.01f);
}

TEST_F(HudMarkersTest, TheArrowTurnsItsModelAxisOntoTheCheckpoint) {
  // Away from the origin, the direction to the checkpoint differs from the checkpoint's own
  // position: offset (10, 0, 0) puts it at (15, 2, 5), and only the difference of the two gives
  // the right direction.
  arrow->transform()->SetPosition(Vector3(5, 2, 5));
  for (const Vector3& offset : {Vector3(10, 0, 0), Vector3(0, 0, -8), Vector3(3, 0, 4), Vector3(-2, 1, 6)}) {
    CheckpointAt(Vector3(5, 2, 5) + offset);
    // The model's tip lies along its local -x, so that axis is the one compared with the offset.
    const Vector3 pointing = arrow->transform()->TransformDirection(Vector3(-1, 0, 0));
    EXPECT_NEAR(Vector3::Angle(pointing, offset), 0, 0.05f) << offset.x << "," << offset.y << "," << offset.z;
    // Above 0.9 allows a lean of about 25 degrees; the steepest offset here, (-2, 1, 6), rises by
    // only about 9.
    EXPECT_GT(arrow->transform()->TransformDirection(Vector3(0, 0, 1)).y, 0.9f) << "its +z stays up";
  }
  CheckpointAt(Vector3(5, 2, 5));  // no direction at all: the model correction alone
  EXPECT_NEAR(Vector3::Angle(arrow->transform()->TransformDirection(Vector3(-1, 0, 0)), Vector3::forward), 0, 0.05f);
}

TEST_F(HudMarkersTest, WithoutACurrentCheckpointNothingMoves) {
  CheckpointAt({0, 0, 30});
  const Vector3 markerAt = marker->transform()->position();
  const Quaternion arrowTurn = arrow->transform()->rotation();
  // The checkpoint is cleared first and moved afterwards, so a marker that still followed the old
  // one would show it by moving.
  race->currentCheckPoint = nullptr;
  checkpoint->transform()->SetPosition(Vector3(-50, 0, 5));
  Frames(2);
  EXPECT_EQ(marker->transform()->position(), markerAt);
  EXPECT_EQ(arrow->transform()->rotation(), arrowTurn);
}

}  // namespace
}  // namespace mtb
