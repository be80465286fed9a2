#pragma once
#include "crosspromo/SharedEnums.h"

namespace mtb {

class GameObject;

// The screen fader's overlay: a full-screen black cover on a top-most canvas whose opacity an
// animator drives. "FadeOut" covers the screen in kFadeSeconds (real time, so a paused game still
// changes scenes) and reports the cover through FadeEvents; "FadeIn" uncovers it. While any of it
// shows it also stops touches from reaching the screen below.
class FaderOverlay {
 public:
  // Registers "PellixInteractive/FadeSystem/Fader (Landscape)" and "... (Portrait)".
  static void Register();
  static GameObject* Build(Orientation orientation);

  static constexpr float kFadeSeconds = 0.4f;
  static constexpr int kSortingOrder = 30000;  // above every screen of the game
  static constexpr const char* kAlphaProperty = "alpha";
};

}  // namespace mtb
