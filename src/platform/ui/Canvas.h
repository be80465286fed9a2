#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"

namespace mtb {

class Button;
class GameObject;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. A root canvas on the screen takes the screen's size as its rectangle:
// an overlay canvas sits at (width/2, height/2) so world units are pixels; a camera canvas is
// placed planeDistance in front of its camera, scaled so one unit covers one pixel there. A world
// canvas keeps whatever rectangle and pose it is given.
class Canvas final : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;          // higher draws on top and is picked first
  bool overrideSorting = false;  // a nested canvas with its own sortingOrder
  float planeDistance = 100.0f;  // metres in front of worldCamera (camera canvases)
  // Scaling with the screen (root screen canvases): the layout is made for referenceResolution
  // pixels and scaled to the screen, matching its width (0), its height (1) or a blend between
  // them. A zero reference keeps one canvas unit per screen pixel.
  Vector2 referenceResolution = Vector2::zero;
  float matchWidthOrHeight = 0.0f;
  // What Return (and a gamepad's A) presses while this is the top-most canvas with a control to
  // press: the first of these that is shown and interactable (a screen whose panels come and go
  // lists each panel's own, and then presses nothing while none is shown); with none listed, the
  // first interactable button under the canvas.
  std::vector<Ref<Button>> defaultButtons;

  // Screen pixels per canvas unit from the reference resolution (1 without one).
  float scaleFactor() const;

  Camera* worldCamera() const { return worldCamera_.Get(); }
  void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

  // The nearest canvas from an object up (enabled or not), or null.
  static Canvas* Of(const GameObject* object);

  RectTransform* rectTransform() const;
  // No enabled canvas above this one.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The sortingOrder that decides picking: this one's when it is a root or overrides, else the
  // root's.
  int effectiveSortingOrder() const;
  // The camera that maps this canvas to the screen, or null when world units are pixels already.
  Camera* eventCamera() const;
  // Screen pixels of a point of this canvas's world.
  Vector2 WorldToScreen(const Vector3& world) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RectTransform;
  // Sets the root canvas's rectangle and pose from the screen (and camera).
  void DriveRoot() const;
  float ScaleFactorFor(const Vector2& screenPixels) const;  // scaleFactor for that screen

  Ref<Camera> worldCamera_;
  // scaleFactor's inputs (screen pixels, reference resolution, match) and its answer.
  struct ScaleKey {
    float width, height, referenceX, referenceY, match;
  };
  mutable ScaleKey scaleKey_{};
  mutable float scale_ = 1.0f;
  mutable bool scaleKept_ = false;
};

}  // namespace mtb
