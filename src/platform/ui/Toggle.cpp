/*
 * Flips a stored state on clicks or from code, updating the check mark before listeners run so
 * that they see both in agreement.
 */
#include "platform/ui/Toggle.h"

namespace mtb {

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  isOn_ = on;
  if (Graphic* checkmark = graphic_.Get()) checkmark->SetEnabled(isOn_);
  if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::SetGraphic(Graphic* checkmark) {
  graphic_ = checkmark;
  // Set does nothing for an unchanged state, so a newly attached mark is matched here.
  if (checkmark) checkmark->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
  if (IsActiveAndInteractable()) SetIsOn(!isOn_);
}

}  // namespace mtb
