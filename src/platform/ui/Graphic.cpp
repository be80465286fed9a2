/*
 * Works out a graphic's rectangle, canvas and drawn colour afresh at each call and caches none of
 * them; group alpha is applied to a copy, so color_ keeps the set value.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace mtb {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const {
  Canvas* canvas = Canvas::Of(gameObject());
  return canvas && canvas->enabled() ? canvas : nullptr;
}

Color Graphic::displayedColor() const {
  Color shown = color_;
  shown.a *= CanvasGroup::CombinedAlpha(gameObject());
  return shown;
}

}  // namespace mtb
