#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerHandlers.h"

namespace mtb {

// One on-screen driving button: pressed while any pointer that went down on it is still down,
// so a second finger on the same button and lifted again does not let go of the first's press.
class TouchController final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool isPressing = false;

  void OnPointerDown(PointerEventData& eventData) override {
    if (std::find(pointers_.begin(), pointers_.end(), eventData.pointerId) == pointers_.end())
      pointers_.push_back(eventData.pointerId);
    isPressing = true;
  }
  void OnPointerUp(PointerEventData& eventData) override {
    std::erase(pointers_, eventData.pointerId);
    isPressing = !pointers_.empty();
  }

 private:
  std::vector<int> pointers_;  // the ids of the pointers holding it
};

}  // namespace mtb
