#pragma once
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace mtb {

// An on/off switch: a click flips isOn. Its check mark graphic is enabled exactly while it is on.
class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  // Notifies only when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  Graphic* graphic() const { return graphic_.Get(); }
  void SetGraphic(Graphic* checkmark);

  UiEvent<bool>& onValueChanged() { return onValueChanged_; }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  void Set(bool on, bool notify);

  Ref<Graphic> graphic_;
  bool isOn_ = true;
  UiEvent<bool> onValueChanged_;
};

}  // namespace mtb
