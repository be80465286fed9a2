#pragma once
#include <memory>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class Image;

enum class LoadingTypes : int32_t { Bar = 0, Icon = 1 };

// The loading screen every menu passes on its way to a heavier scene: shows a bar or a spinning
// icon and the loading-screen advert, loads the game manager's NextSceneToLoad in the background
// with activation held back, runs the bar up, then hides the adverts, covers the screen with the
// fader and lets the new scene activate behind it.
class Kivo_LoadingScreen final : public Behaviour {
 public:
  float DelayTime = 3;  // seconds of game time before the background load starts
  LoadingTypes LoadingType = LoadingTypes::Bar;
  Ref<GameObject> LoadingBar;   // optional
  Ref<Image> LoadingBarFill;    // fill 0…1; drives the activation in both modes
  Ref<GameObject> LoadingIcon;  // optional
  std::shared_ptr<AsyncOperation> Async;
  bool LevelLoadComplete = false;

  void Start() override;
  void Update() override;

  void InitializeController();
  void InitializeAds();
  // The bar's value (the fill image's, or the screen's own when the image is missing).
  float Fill() const;

 private:
  Routine StartLevelLoad();
  Routine ActivateLevel();
  void SetFill(float amount);

  float fill_ = 0;
};

}  // namespace mtb
