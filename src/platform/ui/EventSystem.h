#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEventData.h"

namespace mtb {

class Canvas;
class GameObject;
class Graphic;

// What the pointer hit at a screen point, top-most first.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  int sortingOrder = 0;
  int depth = 0;  // draw order within the canvases: higher is in front
};

// Delivers the pointers to the UI. Every frame, after input is sampled, it lays out the canvases
// and sends each pointer-down, move and up to the top-most raycast target under it: pointer-down
// to the first object from there up that handles it, pointer-up to that same object, and a click
// when the pointer comes up over the object that took the press. Every pointer (the mouse, each
// finger) has its own press, so one finger holds a control while another presses the next. A
// CanvasGroup that does not block raycasts lets the pointer through to what lies behind.
//
// Tests and scripts press controls by object instead: the press goes to the object's handlers
// (or the nearest parent's) when the object is active and no CanvasGroup above it lets
// raycasts through; a control that is not interactable ignores it.
class EventSystem final : public EngineSystem {
 public:
  EventSystem();
  static EventSystem& current();

  // Pointer down, up and click. False when the object is missing, inactive, passed through by
  // a CanvasGroup, or nothing on it (or above it) handles the pointer.
  static bool Press(GameObject* target);
  static bool PointerDown(GameObject* target);
  // Pointer-up, and a click when the object is still pressed from PointerDown. False when it
  // was not pressed.
  static bool PointerUp(GameObject* target);

  // Raycast targets under a screen point, top-most first.
  static std::vector<RaycastResult> RaycastAll(const Vector2& screenPixels);
  // The top-most raycast target under a screen point, or null.
  static GameObject* Pick(const Vector2& screenPixels);
  // Whether the screen pointer is over any raycast target.
  static bool IsPointerOverGameObject();

  // Every active graphic of the enabled canvases, back to front: the order the pointer sees them
  // in, reversed, so what is drawn on top is what is picked first.
  static std::vector<RaycastResult> GraphicsInDrawOrder();

  // Presses what confirms the top-most screen: the first shown default button of the
  // highest-sorted canvas that has one, else (when it lists none) the first
  // interactable button under it. Returns what was
  // pressed, or null when no canvas shows a button to press. Return and a gamepad's A call it.
  static GameObject* PressDefaultButton();

  // Brings every canvas's RectTransforms up to date now (done every frame before Update and
  // before drawing); a canvas where nothing changed costs a walk that writes nothing.
  static void UpdateLayout();

  void BeforeUpdate(float unscaledDt) override;

 private:
  friend class Canvas;
  struct PressRecord {
    Ref<GameObject> target;  // what was pressed (by object) or hit (by screen)
    PointerEventData data;
  };

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  void ScreenDown(int pointerId, const Vector2& position);
  void ScreenMove(int pointerId, const Vector2& position);
  void ScreenUp(int pointerId, const Vector2& position);
  bool ObjectDown(GameObject* target);
  bool ObjectUp(GameObject* target);

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<Canvas>> layoutSnapshot_;  // storage of the layout pass's copy, kept across frames
  std::vector<PressRecord> objectPresses_;
  std::vector<PressRecord> screenPresses_;  // one per pointer down, by data.pointerId
  Vector2 pointer_ = Vector2::zero;         // where the latest pointer event was
  int nextObjectPointerId_ = -1;
};

}  // namespace mtb
