#pragma once
#include "platform/core/Ref.h"

namespace mtb {
class RaceAutopilot;
}

namespace mtb::app {

// The race's autopilot riding the player's bike for a script, in whichever scene holds a race
// with a player: switched on, it takes over each new race as the scene changes (retry, next
// level); switched off, the player's own drivers are back.
class ScriptAutopilot {
 public:
  void SetOn(bool on);
  bool on() const { return on_; }
  // Call after every frame: attaches to a race that has gained a player.
  void Follow();

 private:
  void Attach();
  void Detach();

  bool on_ = false;
  Ref<RaceAutopilot> pilot_;
  int sceneHandle_ = 0;
  int lastTry_ = -1;  // frame of the last search, so a scene without a race is searched rarely
};

}  // namespace mtb::app
