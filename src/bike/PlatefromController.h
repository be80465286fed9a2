#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class MobileInputController;
class keyboardControls;

// A scene switch that forces the touch driver on, whatever the platform.
class PlatefromController final : public Behaviour {
 public:
  Ref<MobileInputController> mobileInput;
  Ref<keyboardControls> keybord;

  void Start() override;
};

}  // namespace mtb
