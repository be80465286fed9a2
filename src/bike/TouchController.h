#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/PointerHandlers.h"

namespace mtb {

// One on-screen driving button: pressed between a pointer-down and the matching pointer-up.
class TouchController final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool isPressing = false;

  void OnPointerDown(PointerEventData&) override { isPressing = true; }
  void OnPointerUp(PointerEventData&) override { isPressing = false; }
};

}  // namespace mtb
