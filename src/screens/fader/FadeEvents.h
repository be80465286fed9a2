#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

// On the fader overlay: its fade-out animation calls OnFadeCompleted when the screen is fully
// covered, which raises the fader's OnSceneLoaded.
class FadeEvents : public Behaviour {
 public:
  void OnFadeCompleted();

  static constexpr const char* kEventName = "OnFadeCompleted";  // the clip event's function name
};

}  // namespace mtb
