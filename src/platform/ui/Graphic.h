#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace mtb {

class Canvas;
class RectTransform;

// Something drawn on a canvas inside its RectTransform. Graphics that are raycast targets stop
// the pointer.
class Graphic : public Behaviour {
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  bool raycastTarget = true;

  RectTransform* rectTransform() const;  // added when missing
  Canvas* canvas() const;                // the nearest enabled canvas above, or null
  // The colour as drawn: alpha times the alpha of the CanvasGroups above.
  Color displayedColor() const;

 protected:
  Graphic() = default;

 private:
  Color color_ = Color::white;
};

}  // namespace mtb
