/*
 * Works out how a canvas maps to the screen: which canvas is the root, which camera it is seen
 * through, and how many pixels one canvas unit covers. The sorting order and event camera of a
 * nested canvas come from its root unless it overrides the order. DriveRoot turns the screen size
 * and scale factor into the root's rectangle and transform, and WorldToScreen relies on that
 * placement when there is no camera. Canvases are registered with the current EventSystem while
 * enabled.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/SameBits.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace mtb {

// The nearest canvas wins, starting with the object itself and whether or not it is enabled. A
// null object gives null.
Canvas* Canvas::Of(const GameObject* object) {
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    if (auto* canvas = t->gameObject()->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(gameObject()); }

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

// Climbs to the top without stopping, so the outermost enabled canvas wins. Disabled ancestors are
// passed over, and with none enabled above it a canvas is its own root.
Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    for (Canvas* canvas : t->gameObject()->GetComponents<Canvas>())
      if (canvas->enabled()) root = canvas;
  return root;
}

int Canvas::effectiveSortingOrder() const {
  return overrideSorting || isRootCanvas() ? sortingOrder : rootCanvas()->sortingOrder;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      // May be null; WorldToScreen and DriveRoot then treat the canvas like an overlay.
      return root->worldCamera();
    case RenderMode::WorldSpace:
      return root->worldCamera() ? root->worldCamera() : Camera::main();
  }
  return nullptr;
}

Vector2 Canvas::WorldToScreen(const Vector3& world) const {
  if (const Camera* camera = eventCamera()) {
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }
  // Without a camera DriveRoot puts the canvas centre at half the screen size and scales by pixels
  // per unit, so world x and y are already pixels.
  return {world.x, world.y};
}

float Canvas::scaleFactor() const {
  return ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

float Canvas::ScaleFactorFor(const Vector2& screen) const {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || renderMode == RenderMode::WorldSpace)
    return 1.0f;
  // Asked every frame by the layout pass, and the screen rarely changes: kept until an input does.
  const ScaleKey key{screen.x, screen.y, referenceResolution.x, referenceResolution.y, matchWidthOrHeight};
  // The key must hold every input of the formula below; one left out would keep a stale scale when
  // it changes.
  if (scaleKept_ && SameBits(key, scaleKey_)) return scale_;
  // Blended in log space, so a screen twice as wide and half as high comes out at 1 at match 0.5.
  const float logWidth = std::log2(key.width / referenceResolution.x);
  const float logHeight = std::log2(key.height / referenceResolution.y);
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  // For a reference of 800x600 on a 1600x600 screen the logs are 1 and 0: match 0 gives 2, match 1
  // gives 1, and 0.5 gives about 1.41.
  scale_ = std::exp2(logWidth + (logHeight - logWidth) * match);
  scaleKey_ = key;
  scaleKept_ = true;
  return scale_;
}

void Canvas::DriveRoot() const {
  RectTransform* rect = rectTransform();
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const float factor = ScaleFactorFor(screen);
  rect->layout_.anchorMin = Vector2::zero;
  rect->layout_.anchorMax = Vector2::zero;
  rect->layout_.pivot = {0.5f, 0.5f};
  // At factor 2 a 1600x1200 screen becomes 800x600 units.
  rect->layout_.sizeDelta = screen / factor;  // the canvas covers the screen in canvas units
  rect->layout_.anchoredPosition = screen * 0.5f;

  Vector3 position{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  Quaternion rotation = Quaternion::identity;
  float scale = factor;
  const Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
  if (camera) {
    // One canvas unit covers one pixel at planeDistance in front of the camera.
    const float distance = Mathf::Max(planeDistance, camera->nearClipPlane);
    // World height visible at that distance. With orthographicSize 5 it is 10, so on a camera 1000
    // pixels high one pixel is 0.01 world units, which the factor then multiplies.
    const float viewHeight = camera->orthographic
                                 ? 2.0f * camera->orthographicSize
                                 : 2.0f * distance * std::tan(0.5f * camera->fieldOfView * Mathf::Deg2Rad);
    scale = factor * viewHeight / static_cast<float>(camera->pixelHeight());
    rotation = camera->transform()->rotation();
    position = camera->transform()->position() + camera->transform()->forward() * distance;
  }
  Transform* t = transform();
  // Each value is set only when it differs, so a steady screen and camera leave the transform
  // untouched.
  if (t->position() != position) t->SetPosition(position);
  if (t->rotation() != rotation) t->SetRotation(rotation);
  if (t->localScale() != Vector3{scale, scale, scale}) t->SetLocalScale({scale, scale, scale});
}

void Canvas::OnEnable() { EventSystem::current().AddCanvas(this); }
void Canvas::OnDisable() { EventSystem::current().RemoveCanvas(this); }

}  // namespace mtb
