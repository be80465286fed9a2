#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace mtb {

class RectTransform;

// Base of the UI controls. A control reacts to the pointer only while it is interactable itself,
// every CanvasGroup above lets it, and it is enabled on an active object.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // interactable() and the CanvasGroups above.
  bool IsInteractable() const;
  // Held down by a pointer right now.
  bool isPressed() const { return pressed_ && IsInteractable(); }

  // The graphic a renderer tints to show the state; usually the control's own Image.
  Graphic* targetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
  RectTransform* rectTransform() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnDisable() override;

 protected:
  Selectable() = default;
  // Reacts to the pointer now (enabled, active and interactable).
  bool IsActiveAndInteractable() const { return isActiveAndEnabled() && IsInteractable(); }

 private:
  Ref<Graphic> targetGraphic_;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace mtb
