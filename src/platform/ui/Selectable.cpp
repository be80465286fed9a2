/*
 * Tracks whether a control is held: a press counts only while the control can react, but a release
 * clears it unconditionally.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace mtb {

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

RectTransform* Selectable::rectTransform() const { return RectTransform::Of(gameObject()); }

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
  if (IsActiveAndInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) { pressed_ = false; }

// A disabled control gets no pointer-up, so the press would otherwise still be set when it is
// enabled again.
void Selectable::OnDisable() { pressed_ = false; }

}  // namespace mtb
