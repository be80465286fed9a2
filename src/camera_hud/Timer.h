#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class MTBManager;
class Text;

// The start countdown: counts down from an authored number of seconds as soon as the scene runs,
// shows the whole seconds left with a tick for each, then shows "GO", releases the race and
// leaves the screen a second later. It never restarts; a new race brings a fresh one.
class Timer final : public Behaviour {
 public:
  float timeRemaining = 10;   // seconds left; authored per scene
  bool timerIsRunning = false;
  Ref<Text> timeText;
  Ref<MTBManager> gameManager;  // found at start
  int timeToTick = 0;         // the next whole second that ticks

  void Start() override;
  void Update() override;
  void Deactivate();

 private:
  void DisplayTime(float seconds);
};

}  // namespace mtb
