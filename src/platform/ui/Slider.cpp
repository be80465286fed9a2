/*
 * Turns pointer positions and code-set numbers into one constrained value. Pointer input becomes a
 * fraction along the control, then goes through SetNormalizedValue and SetValue to Set, where the
 * value is stored and listeners are told. Changes to the range or rounding pass the current value
 * through Set again.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace mtb {

float Slider::Constrain(float value) const {
  // The minimum may be above the maximum, so the bounds are sorted before clamping: 10 and 0 give
  // low 0 and high 10.
  const float low = Mathf::Min(minValue_, maxValue_), high = Mathf::Max(minValue_, maxValue_);
  float constrained = Mathf::Clamp(value, low, high);
  if (wholeNumbers_) constrained = Mathf::Round(constrained);
  return constrained;
}

void Slider::Set(float value, bool notify) {
  if (std::isnan(value)) return;  // NaN leaves the value
  const float constrained = Constrain(value);
  if (constrained == value_) return;
  // Stored before listeners run, so one that sets the same value again stops at the equality check
  // above.
  value_ = constrained;
  if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float value) {
  if (!std::isfinite(value)) return;
  minValue_ = value;
  Set(value_, true);
}

void Slider::SetMaxValue(float value) {
  if (!std::isfinite(value)) return;
  maxValue_ = value;
  // Lowering the maximum to 0.5 with the value at 0.8 moves the value to 0.5 and notifies.
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float normalized) {
  if (!std::isfinite(normalized)) return;
  SetValue(Mathf::Lerp(minValue_, maxValue_, normalized));
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
  // Where the pointer falls along the bottom edge, left to right, in screen pixels.
  const Canvas* canvas = Canvas::Of(gameObject());
  if (!canvas) return;
  const auto corners = rectTransform()->GetWorldCorners();
  const Vector2 left = canvas->WorldToScreen(corners[0]);
  const Vector2 right = canvas->WorldToScreen(corners[3]);
  const Vector2 along = right - left;
  // A control with no width on screen has no direction to measure along, and the division below
  // would be by zero.
  if (along.sqrMagnitude() <= 0.0f) return;
  // Projects the pointer onto the edge, so rotated sliders work too. From x 100 to 300, a pointer
  // at 150 gives 50 * 200 / 40000 = 0.25.
  SetNormalizedValue(Mathf::Clamp01(Vector2::Dot(eventData.position - left, along) / along.sqrMagnitude()));
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  // A press by object sits at the centre and would drag the value to the middle.
  if (IsActiveAndInteractable() && !eventData.byObject) SetFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (IsActiveAndInteractable() && !eventData.byObject) SetFromPointer(eventData);
}

}  // namespace mtb
