#pragma once
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace mtb {

class Canvas;
class Transform;

// The 2D layout of a UI object, added next to its Transform (which stays the object's real pose).
// Positions are in the parent rectangle's units (pixels on a screen canvas). The rectangle's
// corners hang on anchors given as fractions of the parent rectangle; anchoredPosition is the
// pivot's offset from the anchors' reference point and sizeDelta how much larger the rectangle is
// than the distance between its anchors.
//
// Layout is written to the Transform's local x and y: after any change here, after the parent
// rectangle changes, and when the object is re-parented. A move of the Transform itself (for
// example setting its world position) is read back into anchoredPosition.
class RectTransform final : public Component {
 public:
  RectTransform() = default;

  // A new object with a RectTransform under parent, centred on its anchors (the parent's centre).
  static RectTransform* Create(std::string name, Transform* parent = nullptr);
  // The object's RectTransform, added when missing.
  static RectTransform* Of(GameObject* object);

  Vector2 anchorMin() const;
  void SetAnchorMin(const Vector2& anchor);
  Vector2 anchorMax() const;
  void SetAnchorMax(const Vector2& anchor);
  Vector2 pivot() const;  // normalised within the rectangle
  void SetPivot(const Vector2& pivot);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& position);
  Vector2 sizeDelta() const;
  void SetSizeDelta(const Vector2& size);
  // Lower-left corner relative to the lower-left anchor, upper-right to the upper-right anchor.
  Vector2 offsetMin() const;
  void SetOffsetMin(const Vector2& offset);
  Vector2 offsetMax() const;
  void SetOffsetMax(const Vector2& offset);

  // The rectangle in local space, the pivot at the origin.
  Rect rect() const;
  enum class Axis { Horizontal, Vertical };
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;

  // Lays out this rectangle and every RectTransform below it now.
  void ForceUpdateRectTransforms();
  // The same, except that below this rectangle it syncs only the rectangles the layout would
  // change: those moved by their Transform, newly added, or laid out against a parent rectangle
  // that has changed since. The per-frame pass, which most frames finds little to do.
  void UpdateRectTransformsIfChanged();

 private:
  friend class Canvas;

  struct Layout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
  };

  // Brings the stored layout and the Transform into agreement (parent first); returns the parent
  // rectangle it laid out against.
  Rect Sync() const;
  Rect SyncWith(const Rect* knownParent) const;
  Rect OwnRect(const Rect& parentRect) const;
  void Changed();  // after a setter: write this rectangle and its children
  void ChangedWith(const Rect* knownParent);
  Rect ParentRect() const;
  // This object's Canvas. Layout asks at every step up a chain, so where it is in the object's
  // components (or that there is none) is kept until they change.
  const Canvas* OwnCanvas() const;
  static constexpr uint8_t kCanvasUnknown = 255;
  static constexpr uint8_t kNoCanvas = 254;
  Vector2 AnchorReference(const Rect& parentRect) const;
  void WriteLocalPosition(const Vector2& local) const;
  // Lays out this rectangle against parentRect when that would change it, then those below.
  void LayOutIfUnsettled(const Rect& parentRect);

  mutable Layout layout_;
  mutable Vector2 written_{0.0f, 0.0f};  // local x, y last written to the Transform
  mutable bool adopted_ = false;         // false until the first sync read the Transform
  mutable uint8_t canvasIndex_ = kCanvasUnknown;  // in components(), as of componentsVersion canvasFoundAt_
  mutable Rect laidOutIn_;                        // the parent rectangle of the latest layout
  mutable uint32_t canvasFoundAt_ = 0;
};

}  // namespace mtb
