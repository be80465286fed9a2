/*
 * Passes pointer clicks to the onClick_ listeners, dropping them while the button is inactive or
 * not interactable.
 */
#include "platform/ui/Button.h"

namespace mtb {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
  if (IsActiveAndInteractable()) onClick_.Invoke();
}

}  // namespace mtb
