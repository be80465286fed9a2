#pragma once
#include "kit/KitEnums.h"
#include "platform/core/Behaviour.h"

namespace mtb {

// The first scene's controller: initialises the kit (loads the save file), plays the splash
// sound, waits WaitTime seconds of real time and fades to NextScene.
class Kivo_SplashScreen final : public Behaviour {
 public:
  Scenes NextScene = Scenes::SplashScreen;  // every splash scene sets it
  float WaitTime = 3;                       // seconds of real time before the fade

  void Start() override;
  void InitializeController();
  void LoadNextScene();

 private:
  Routine StartGame();
};

}  // namespace mtb
