#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

// The ears of the game, usually on the main camera. Its settings are global: pausing stops every
// source that does not ignore the listener's pause, volume scales everything.
class AudioListener final : public Behaviour {
 public:
  static bool pause();
  static void SetPause(bool paused);
  static float volume();
  static void SetVolume(float volume);  // clamped to 0…1
};

}  // namespace mtb
