#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace mtb {

// A value between minValue and maxValue set by dragging along the control (left to right).
// Every change of value, by code or pointer, runs onValueChanged once with the new value.
class Slider final : public Selectable, public IDragHandler {
 public:
  float minValue() const { return minValue_; }
  void SetMinValue(float value);  // the value is clamped into the new range
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); notifies only when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0…1 across the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  UiEvent<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  float Constrain(float value) const;
  void Set(float value, bool notify);
  void SetFromPointer(const PointerEventData& eventData);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
  UiEvent<float> onValueChanged_;
};

}  // namespace mtb
