#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/math/SameBits.h"
#include "platform/ui/Canvas.h"

namespace mtb {

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
  RectTransform* rect = GameObject::Create(std::move(name), parent)->AddComponent<RectTransform>();
  // The first sync inside this call adopts the Transform's position as an offset, and zero then
  // replaces it. With a parent rectangle from (0, 0) to (200, 100), a local position of (0, 0)
  // would otherwise stay as an offset of (-100, -50).
  rect->SetAnchoredPosition(Vector2::zero);
  return rect;
}

RectTransform* RectTransform::Of(GameObject* object) {
  if (!object) return nullptr;
  if (auto* existing = object->GetComponent<RectTransform>()) return existing;
  return object->AddComponent<RectTransform>();
}

const Canvas* RectTransform::OwnCanvas() const {
  const GameObject* object = gameObject();
  const std::vector<Component*>& components = object->components();
  if (canvasIndex_ != kCanvasUnknown && canvasFoundAt_ == object->componentsVersion())
    return canvasIndex_ == kNoCanvas ? nullptr : static_cast<const Canvas*>(components[canvasIndex_]);
  // The first Canvas, as GetComponent finds it.
  canvasIndex_ = kNoCanvas;
  const Canvas* found = nullptr;
  for (size_t i = 0; i < components.size(); ++i)
    if (const Canvas* canvas = ComponentCast<Canvas>(components[i])) {
      found = canvas;
      canvasIndex_ = i < kNoCanvas ? static_cast<uint8_t>(i) : kCanvasUnknown;
      break;
    }
  canvasFoundAt_ = object->componentsVersion();
  return found;
}

// Zero when there is no parent, or when the parent has neither a RectTransform nor a Canvas;
// anchors then span nothing and the reference point is the parent's origin.
Rect RectTransform::ParentRect() const {
  const Transform* parent = transform()->parent();
  if (!parent) return Rect::zero;
  GameObject* parentObject = parent->gameObject();
  const RectTransform* parentRect = parentObject->GetComponent<RectTransform>();
  // A canvas always has its rectangle, even before anyone asked for it.
  if (!parentRect && parentObject->GetComponent<Canvas>()) parentRect = RectTransform::Of(parentObject);
  return parentRect ? parentRect->rect() : Rect::zero;
}

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
  // The pivot picks a point between the two anchors. With a parent 200 wide starting at x -100,
  // anchors 0.25 and 0.75 and pivot 0, the fraction is 0.25 and the reference x is -50.
  const Vector2 anchor = layout_.anchorMin + Vector2::Scale(layout_.anchorMax - layout_.anchorMin, layout_.pivot);
  return parentRect.position() + Vector2::Scale(parentRect.size(), anchor);
}

void RectTransform::WriteLocalPosition(const Vector2& local) const {
  Transform* t = transform();
  const Vector3& current = t->localPosition();
  // Skips the write when nothing moved and keeps z, which the layout does not own.
  if (current.x != local.x || current.y != local.y) t->SetLocalPosition({local.x, local.y, current.z});
  written_ = local;
}

Rect RectTransform::Sync() const { return SyncWith(nullptr); }

Rect RectTransform::SyncWith(const Rect* knownParent) const {
  Transform* t = transform();
  if (const Canvas* canvas = OwnCanvas();
      canvas && canvas->renderMode != RenderMode::WorldSpace && canvas->isRootCanvas()) {
    canvas->DriveRoot();
    written_ = {t->localPosition().x, t->localPosition().y};
    adopted_ = true;
    laidOutIn_ = Rect::zero;
    return Rect::zero;  // the screen drives it: its anchors span nothing
  }
  const Rect parentRect = knownParent ? *knownParent : ParentRect();
  const Vector2 local{t->localPosition().x, t->localPosition().y};
  // On first sight, or after someone moved the Transform itself, the Transform is the truth.
  if (!adopted_ || local != written_) {
    layout_.anchoredPosition = local - AnchorReference(parentRect);
    adopted_ = true;
  }
  WriteLocalPosition(AnchorReference(parentRect) + layout_.anchoredPosition);
  laidOutIn_ = parentRect;
  return parentRect;
}

void RectTransform::Changed() { ChangedWith(nullptr); }

// Top down: each rectangle is laid out against its parent's, which was laid out just before, so
// a pass over a canvas costs one visit per rectangle rather than one walk up per rectangle.
void RectTransform::ChangedWith(const Rect* knownParent) {
  // The position is settled before the children are visited, and they get this rectangle directly
  // instead of asking for it through ParentRect.
  const Rect own = OwnRect(SyncWith(knownParent));
  for (Transform* child : transform()->children())
    if (auto* childRect = child->gameObject()->GetComponent<RectTransform>()) childRect->ChangedWith(&own);
}

Rect RectTransform::OwnRect(const Rect& parentRect) const {
  // With a parent 200 wide, anchors 0 and 1 and sizeDelta -20, the width is 180; pivot 0.5 then
  // puts the left edge at -90.
  const Vector2 size = Vector2::Scale(parentRect.size(), layout_.anchorMax - layout_.anchorMin) + layout_.sizeDelta;
  return Rect(-Vector2::Scale(layout_.pivot, size), size);
}

void RectTransform::ForceUpdateRectTransforms() { Changed(); }

// A rectangle's position depends only on its own layout and its parent's rectangle, and every
// setter lays out the rectangles below it at once. So the pass can only change a rectangle that
// was moved through its Transform (or never synced), or whose parent rectangle differs from the
// one it was laid out in; every other one it would leave exactly as it is. The root itself is
// synced as the pass would, which also follows the screen and the camera.
void RectTransform::UpdateRectTransformsIfChanged() {
  const Rect own = OwnRect(SyncWith(nullptr));
  for (Transform* child : transform()->children())
    if (auto* childRect = child->gameObject()->GetComponent<RectTransform>()) childRect->LayOutIfUnsettled(own);
}

void RectTransform::LayOutIfUnsettled(const Rect& parentRect) {
  const Transform* t = transform();
  // Below a root, a canvas is never a root itself, so it lays out as any rectangle does.
  // Bit for bit: a layout against -0 instead of +0 may write different bits.
  if (!adopted_ || !SameBits(laidOutIn_, parentRect) ||
      Vector2{t->localPosition().x, t->localPosition().y} != written_)
    SyncWith(&parentRect);
  const Rect own = OwnRect(parentRect);
  for (Transform* child : t->children())
    if (auto* childRect = child->gameObject()->GetComponent<RectTransform>()) childRect->LayOutIfUnsettled(own);
}

// A setter changes only this rectangle's own layout, never its parent's rectangle, so the one the
// leading Sync found is the one to lay out in: asking up the chain again would give the same.
Vector2 RectTransform::anchorMin() const {
  Sync();
  return layout_.anchorMin;
}
void RectTransform::SetAnchorMin(const Vector2& anchor) {
  const Rect parentRect = Sync();
  layout_.anchorMin = anchor;
  ChangedWith(&parentRect);
}
Vector2 RectTransform::anchorMax() const {
  Sync();
  return layout_.anchorMax;
}
void RectTransform::SetAnchorMax(const Vector2& anchor) {
  const Rect parentRect = Sync();
  layout_.anchorMax = anchor;
  ChangedWith(&parentRect);
}
Vector2 RectTransform::pivot() const {
  Sync();
  return layout_.pivot;
}
void RectTransform::SetPivot(const Vector2& pivot) {
  const Rect parentRect = Sync();
  layout_.pivot = pivot;
  ChangedWith(&parentRect);
}
Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return layout_.anchoredPosition;
}
void RectTransform::SetAnchoredPosition(const Vector2& position) {
  const Rect parentRect = Sync();
  layout_.anchoredPosition = position;
  ChangedWith(&parentRect);
}
Vector2 RectTransform::sizeDelta() const {
  Sync();
  return layout_.sizeDelta;
}
void RectTransform::SetSizeDelta(const Vector2& size) {
  const Rect parentRect = Sync();
  layout_.sizeDelta = size;
  ChangedWith(&parentRect);
}

Vector2 RectTransform::offsetMin() const {
  Sync();
  return layout_.anchoredPosition - Vector2::Scale(layout_.sizeDelta, layout_.pivot);
}

void RectTransform::SetOffsetMin(const Vector2& offset) {
  // offsetMin() also syncs, so the layout is current before it is edited.
  const Vector2 change = offset - offsetMin();
  layout_.sizeDelta -= change;
  // Moves the pivot so that the upper-right corner stays put. With size 100, pivot 0.5 and
  // position 0, changing the offset from -50 to -30 gives size 80 and position 10, and offsetMax
  // remains 50.
  layout_.anchoredPosition += Vector2::Scale(change, Vector2::one - layout_.pivot);
  Changed();
}

Vector2 RectTransform::offsetMax() const {
  Sync();
  return layout_.anchoredPosition + Vector2::Scale(layout_.sizeDelta, Vector2::one - layout_.pivot);
}

void RectTransform::SetOffsetMax(const Vector2& offset) {
  const Vector2 change = offset - offsetMax();
  layout_.sizeDelta += change;
  // The mirror case: shifting by the pivot's share keeps the lower-left corner in place.
  layout_.anchoredPosition += Vector2::Scale(change, layout_.pivot);
  Changed();
}

Rect RectTransform::rect() const { return OwnRect(Sync()); }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect parentRect = Sync();
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const float anchorSpan = parentRect.size()[i] * (layout_.anchorMax[i] - layout_.anchorMin[i]);
  layout_.sizeDelta[i] = size - anchorSpan;
  ChangedWith(&parentRect);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Transform* t = transform();
  return {t->TransformPoint({r.xMin(), r.yMin(), 0.0f}), t->TransformPoint({r.xMin(), r.yMax(), 0.0f}),
          t->TransformPoint({r.xMax(), r.yMax(), 0.0f}), t->TransformPoint({r.xMax(), r.yMin(), 0.0f})};
}

}  // namespace mtb
