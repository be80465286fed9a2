// The HUD's pointers to the current checkpoint: DirectionArrow, HUDDirectionArrow and
// HUDDynamicObject.
#include <cmath>

#include "camera_hud/DirectionArrow.h"
#include "camera_hud/HUDDirectionArrow.h"
#include "camera_hud/HUDDynamicObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"

namespace mtb {
namespace {

constexpr float kBorder = 100;          // pixels kept clear at the screen's edges
constexpr float kRadToDeg = 57.29578f;

Transform* CurrentCheckpoint(const MTBManager* manager) {
  if (!manager || !manager->currentCheckPoint) return nullptr;
  return manager->currentCheckPoint->transform();
}

}  // namespace

// --- DirectionArrow ------------------------------------------------------------------------------

void DirectionArrow::Awake() { gameManager = Object::FindObjectOfType<MTBManager>(); }

void DirectionArrow::Update() {
  const Transform* checkpoint = CurrentCheckpoint(gameManager);
  if (!checkpoint) return;
  const Vector3 start = transform()->position();
  const Vector3 end = checkpoint->position();
  // Turns the model's -x axis (with +z up) onto the direction to the checkpoint.
  static const Quaternion modelCorrection =
      Quaternion::Inverse(Quaternion::LookRotation(Vector3(-1, 0, 0), Vector3(0, 0, 1)));
  transform()->SetRotation(Quaternion::LookRotation((end - start).normalized(), Vector3::up) * modelCorrection);
}

// --- HUDDirectionArrow ---------------------------------------------------------------------------

void HUDDirectionArrow::Start() {
  pointerRectTransform = GetComponent<RectTransform>();
  gameManager = Object::FindObjectOfType<MTBManager>();
}

void HUDDirectionArrow::Update() {
  const Transform* checkpoint = CurrentCheckpoint(gameManager);
  Camera* main = Camera::main(mainCamera_);
  if (!checkpoint || !main) return;
  // 1.-3. The pointer's roll follows the direction from the camera (its z dropped), 0..180 degrees.
  targetPosition = checkpoint->position();
  Vector3 from = main->transform()->position();
  from.z = 0;
  const Vector3 dir = (targetPosition - from).normalized();
  const float length = dir.magnitude();
  const float angle = length > 0 ? std::acos(Mathf::Clamp(dir.x / length, -1.0f, 1.0f)) : 0;
  transform()->SetLocalEulerAngles(Vector3(0, 0, angle * kRadToDeg));
  // 4.-5. On screen it stays where the checkpoint is; off screen it is held inside the border.
  Vector3 screen = main->WorldToScreenPoint(targetPosition);
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  const bool onScreen = kBorder < screen.x && screen.x < width && kBorder < screen.y && screen.y < height;
  if (!onScreen) {
    screen.x = Mathf::Max(screen.x, kBorder);
    if (screen.x >= width - kBorder) screen.x = width - kBorder;
    screen.y = Mathf::Max(screen.y, kBorder);
    if (screen.y >= height - kBorder) screen.y = height - kBorder;
  }
  // 6. Back into the HUD canvas's world, flat on the canvas.
  if (!uiCamera) return;
  transform()->SetPosition(uiCamera->ScreenToWorldPoint(screen));
  Vector3 local = transform()->localPosition();
  local.z = 0;
  transform()->SetLocalPosition(local);
}

// --- HUDDynamicObject ----------------------------------------------------------------------------

void HUDDynamicObject::Start() { gameManager = Object::FindObjectOfType<MTBManager>(); }

void HUDDynamicObject::Update() {
  Transform* checkpoint = CurrentCheckpoint(gameManager);
  Camera* main = Camera::main(mainCamera_);
  if (!checkpoint || !main) return;
  target = checkpoint;
  const Vector3 screen = main->WorldToScreenPoint(checkpoint->position());
  newPositon = Vector2(screen.x, screen.y);
  // The far limits are whole pixels.
  const float maxX = static_cast<float>(Screen::width() - static_cast<int>(kBorder));
  const float maxY = static_cast<float>(Screen::height() - static_cast<int>(kBorder));
  targetPosition = Vector2(Mathf::Clamp(newPositon.x, kBorder, maxX), Mathf::Clamp(newPositon.y, kBorder, maxY));
  transform()->SetPosition(Vector3(targetPosition.x, targetPosition.y, 0));
  // The compass heading in the ground plane, from +x towards +z.
  if (!gameManager->mCamera) return;
  const Vector3 dir = (checkpoint->position() - gameManager->mCamera->transform()->position()).normalized();
  transform()->SetLocalEulerAngles(Vector3(0, 0, Mathf::Atan2(dir.z, dir.x) * kRadToDeg));
}

}  // namespace mtb
