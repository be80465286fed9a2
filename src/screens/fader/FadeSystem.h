#pragma once
#include <optional>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "screens/fader/MulticastNotification.h"

namespace mtb {

// The one screen fader of the run: every scene change fades the screen out, loads the next scene
// while it is covered, and fades back in. It shows the overlay template of the game's orientation
// and drives it by the animator triggers "FadeOut" and "FadeIn"; the overlay's FadeEvents reports
// the moment the screen is covered, which is when the scene is loaded. The first fader survives
// every scene load; a later one destroys its own object.
class FadeSystem : public Behaviour {
 public:
  using onSceneLoaded = MulticastNotification;

  // The live fader, or null before the game manager made one.
  static FadeSystem* Instance();

  Ref<Animator> fadeAnim;                // the overlay's animator
  std::optional<std::string> SceneName;  // loaded when the current fade-out completes
  onSceneLoaded OnSceneLoaded;           // raised by the overlay when the screen is covered

  void Awake() override;

  // Fades out and loads `sceneName` when covered; without a name it only fades out and in
  // (unless an earlier call's name is still pending). Each call adds one completion handler.
  // Scene names are the kit's Scenes member names: LoadScene(EnumName(Scenes::MainMenu)).
  void LoadScene(std::optional<std::string> sceneName);
  void OnLoadSceneCompleted();

  static constexpr const char* kLandscapeOverlay = "PellixInteractive/FadeSystem/Fader (Landscape)";
  static constexpr const char* kPortraitOverlay = "PellixInteractive/FadeSystem/Fader (Portrait)";
  static constexpr const char* kFadeOutTrigger = "FadeOut";
  static constexpr const char* kFadeInTrigger = "FadeIn";

 private:
  void InitializeOverlay();
};

}  // namespace mtb
