/*
 * Carries points between world, viewport and screen space for a camera, and keeps the per-engine
 * list from which the main camera is picked. A world point goes through the view matrix, the
 * projection and the divide by w to become a viewport point, which pixelRect scales to pixels; the
 * way back inverts the product of both matrices. The three matrices are kept beside the inputs
 * they were built from and rebuilt when those differ. The const methods that ask for them
 * therefore write to the camera and must not run on one camera from two threads at once.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"
#include "platform/math/SameBits.h"
#include "platform/render/Screen.h"

namespace mtb {

namespace {

// The cameras between OnEnable and OnDisable, in creation order.
std::vector<Camera*>& EnabledCameras() {
  static PerEngine<std::vector<Camera*>> cameras;
  return *cameras;
}

}  // namespace

void Camera::OnEnable() {
  std::vector<Camera*>& cameras = EnabledCameras();
  // The list stays sorted by instance ID, which this search relies on. A camera enabled again
  // returns to its old place: with 3 and 9 listed, 5 goes in before 9.
  const auto later = std::upper_bound(cameras.begin(), cameras.end(), GetInstanceID(),
                                      [](uint64_t id, const Camera* c) { return id < c->GetInstanceID(); });
  cameras.insert(later, this);
}

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

Camera* Camera::main() {
  // A camera queued for destruction stays listed until its OnDisable, so it has to be passed over
  // here.
  for (Camera* camera : EnabledCameras())
    if (!camera->IsDestroyQueued() && camera->CompareTag(Tags::MainCamera)) return camera;
  return nullptr;
}

Camera* Camera::main(Ref<Camera>& cached) {
  Camera* camera = cached;
  if (!camera || !camera->isActiveAndEnabled() || !camera->CompareTag(Tags::MainCamera)) cached = camera = main();
  return camera;
}

std::vector<Camera*> Camera::allCameras() {
  // Filters a copy: the shared list keeps its entries, and a caller may enable or disable cameras
  // while walking the result.
  std::vector<Camera*> cameras = EnabledCameras();
  std::erase_if(cameras, [](const Camera* c) { return c->IsDestroyQueued(); });
  return cameras;
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // Clamps the edges, not the width, so a rect from -0.5 to 0.5 on an 800 pixel screen covers
  // pixels 0 to 400.
  const float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect.xMax(), 0.0f, 1.0f);
  const float y0 = std::clamp(rect.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
  return Rect::MinMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

// Rounded to the nearest pixel and at least 1, so that aspect() has no zero to divide by.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(pixelRect().width + 0.5f)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(pixelRect().height + 0.5f)); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  const ViewKey key{transform()->position(), transform()->rotation()};
  if (viewKept_ && SameBits(key, viewKey_)) return worldToCamera_;
  // The camera's own scale never distorts the view.
  const Matrix4x4 pose = Matrix4x4::TRS(key.position, key.rotation, Vector3::one);
  // The flip is applied after the inverse, in view space: a point 5 m ahead gets z = -5.
  worldToCamera_ = Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * pose.inverse();
  viewKey_ = key;
  viewKept_ = true;
  return worldToCamera_;
}

Matrix4x4 Camera::projectionMatrix() const {
  // Holds what BuildProjection reads, the screen size and rect through aspect(). A new input there
  // must join this key, or a stale matrix is returned.
  const ProjectionKey key{static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), rect.x,
                          rect.y, rect.width, rect.height, fieldOfView, nearClipPlane, farClipPlane,
                          orthographicSize, orthographic ? 1.0f : 0.0f};
  if (projectionKept_ && SameBits(key, projectionKey_)) return projection_;
  projection_ = BuildProjection();
  projectionKey_ = key;
  projectionKept_ = true;
  return projection_;
}

Matrix4x4 Camera::BuildProjection() const {
  // Keeps the depth range above zero: near 0.3 with far 0.1 gives a far plane of 0.301.
  const float zNear = std::max(nearClipPlane, 1e-4f);
  const float zFar = std::max(farClipPlane, zNear + 1e-3f);
  if (orthographic) {
    const float halfHeight = orthographicSize, halfWidth = orthographicSize * aspect();
    return Matrix4x4::Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, zNear, zFar);
  }
  return Matrix4x4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), zNear, zFar);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  const Rect pixels = pixelRect();
  return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const Rect pixels = pixelRect();
  const float w = std::max(pixels.width, 1.0f), h = std::max(pixels.height, 1.0f);
  return {(screen.x - pixels.x) / w, (screen.y - pixels.y) / h, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  // The ray through the point from the near to the far plane; depth grows linearly along it.
  const ClipKey key{worldToCameraMatrix(), projectionMatrix()};
  if (!clipKept_ || !SameBits(key, clipKey_)) {
    clipToWorld_ = (key.projection * key.worldToCamera).inverse();
    clipKey_ = key;
    clipKept_ = true;
  }
  const Matrix4x4& clipToWorld = clipToWorld_;
  const float ndcX = viewport.x * 2.0f - 1.0f, ndcY = viewport.y * 2.0f - 1.0f;
  const Vector3 nearPoint = clipToWorld.MultiplyPoint({ndcX, ndcY, -1.0f});
  const Vector3 farPoint = clipToWorld.MultiplyPoint({ndcX, ndcY, 1.0f});
  const Vector3 eye = transform()->position(), forward = transform()->forward();
  const float nearDepth = Vector3::Dot(nearPoint - eye, forward);
  const float farDepth = Vector3::Dot(farPoint - eye, forward);
  const float span = farDepth - nearDepth;
  // Near 0.3, far 1000 and z = 10 give t = 9.7 / 999.7, about 0.0097. Depths outside the planes
  // are extrapolated.
  const float t = span != 0.0f ? (viewport.z - nearDepth) / span : 0.0f;
  return Vector3::LerpUnclamped(nearPoint, farPoint, t);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace mtb
