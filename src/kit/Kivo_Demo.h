#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace mtb {

// Buttons for trying a level by hand: each operation is wired to a button in the scene and
// reports through the game manager as the game would.
class Kivo_Demo : public Behaviour {
 public:
  void TaskComplete();
  void GameLoose(int32_t index);
  void PauseTimer();
  void ResumeTimer();
  void SwitchPlayer(int32_t index);
  void OpenStore();
};

}  // namespace mtb
