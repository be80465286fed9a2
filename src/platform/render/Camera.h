#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"

namespace mtb {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view into the world. Screen points are pixels from the bottom-left corner of the Screen;
// viewport points run 0…1 across the camera's rect; in both, z is the distance in front of the
// camera in metres. The camera looks along its transform's forward (+Z).
class Camera final : public Behaviour {
 public:
  // The first enabled camera, in creation order, whose object is tagged "MainCamera"; or null.
  static Camera* main();
  // main(), kept in `cached` while it is still the main camera.
  static Camera* main(Ref<Camera>& cached);
  // Every enabled camera, in creation order.
  static std::vector<Camera*> allCameras();

  float fieldOfView = 60.0f;   // vertical, degrees
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000.0f;
  int cullingMask = -1;  // layers drawn (bit n = layer n)
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in metres
  float depth = 0.0f;             // draw order: higher depth draws later, on top
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised part of the screen the camera draws into

  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;  // width / height of pixelRect

  // View space looks down -Z, as OpenGL's: worldToCameraMatrix flips the camera's forward.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

  // Keep the book of enabled cameras that main() and allCameras() read: they are asked every
  // frame per bike, and a walk of every component costs more than the bike's whole step.
  void OnEnable() override;
  void OnDisable() override;

 private:
  Matrix4x4 BuildProjection() const;

  // The last view and clip-to-world matrices with the exact values they were made from: the HUD
  // asks a camera for its points several times a frame, mostly with the camera unmoved, and each
  // matrix costs an inversion. A key that differs in any bit is built afresh.
  struct ViewKey {
    Vector3 position;
    Quaternion rotation;
  };
  struct ProjectionKey {  // the screen's size in pixels, then this camera's settings
    float screenWidth, screenHeight, rectX, rectY, rectWidth, rectHeight, fieldOfView, nearClip, farClip,
        orthographicSize, orthographic;
  };
  struct ClipKey {
    Matrix4x4 worldToCamera, projection;
  };
  mutable ViewKey viewKey_;
  mutable Matrix4x4 worldToCamera_;
  mutable bool viewKept_ = false;
  mutable ProjectionKey projectionKey_;
  mutable Matrix4x4 projection_;
  mutable bool projectionKept_ = false;
  mutable ClipKey clipKey_;
  mutable Matrix4x4 clipToWorld_;
  mutable bool clipKept_ = false;
};

}  // namespace mtb
