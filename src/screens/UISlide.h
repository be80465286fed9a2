#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"

namespace mtb {

class RectTransform;

// Slides a panel into its resting place whenever the panel is shown: it starts off one edge of
// the screen (or at an authored point) and closes a fixed fraction of the remaining distance each
// frame.
class UISlide final : public Behaviour {
 public:
  enum class SlideType : int32_t { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3, FromCustom = 4 };

  SlideType slideType = SlideType::FromBottom;
  Vector2 from;                  // start for FromLeft and FromCustom, pixels
  Ref<RectTransform> rectObject;  // the panel's own rectangle
  Vector2 anchoredPosition;      // where the slide ends: the panel's authored resting place
  Vector2 startingPosition;      // where the panel is now
  float smooth = 0.1f;           // fraction (eased) of the remaining way covered each frame

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void OpenWindow();
  // Sends the panel up off the screen; a later OpenWindow does not bring the target back.
  void CloseWindow();

 private:
  void Place();
};

}  // namespace mtb
