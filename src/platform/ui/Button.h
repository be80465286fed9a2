#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace mtb {

// A push button: a click while it is interactable runs its onClick listeners.
class Button final : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<>& onClick() { return onClick_; }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  UiEvent<> onClick_;
};

}  // namespace mtb
