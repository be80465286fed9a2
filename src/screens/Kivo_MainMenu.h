#pragma once
#include <string>

#include "kit/KitEnums.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class Image;
class Sprite;

// The kit's main menu: initialises the kit, shows the main-menu adverts, starts the menu music,
// restores the sound toggles from the save file and serves the menu's buttons (play in level or
// survival mode, settings and exit screens, sound toggles, share, rate, more games, social links,
// privacy, reset of all progress). The back key opens the exit screen, or closes the exit or
// settings screen that is open.
class Kivo_MainMenu final : public Behaviour {
 public:
  Scenes NextScene = Scenes::MainMenu;  // level mode continues here
  bool EnableLoadingScreen = false;
  bool EnableSurvivalMode = false;  // authoring switch only
  Scenes SurvivalModeScene = Scenes::GamePlay;
  bool EnableIconAd = true;
  bool EnableVideoAd = true;
  std::string ShareMessage;  // last part of the share text
  Ref<GameObject> SettingsScreen;
  Ref<GameObject> ExitScreen;
  Ref<Image> SFXSImage;
  Ref<Sprite> SFXSpriteOn;
  Ref<Sprite> SFXSpriteOff;
  Ref<Image> MusicImage;
  Ref<Sprite> MusicpriteOn;
  Ref<Sprite> MusicSpriteOff;
  bool StartLoadNextScene = false;
  Scenes CurrentScene = Scenes::MainMenu;

  // Volumes above this (dB) count as on and play at 0 dB; at or below it they are off.
  static constexpr float kMutedVolume = -60;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitializeController();
  void InitializeAds();
  void InitSetting();

  // Buttons.
  void PlayLevelsMode();
  void PlaySurvivalMode();
  void ShareGame();
  void OpenSettingsScreen();
  void CloseSettingsScreen();
  void OpenExitScreen();
  void CloseExitScreen();
  void ExitGame();
  void PrivacyDialogue();
  void OpenMoreGames();
  void RateGame();
  void Facebook();
  void Instagram();
  void Youtube();
  void ResetGame();
  void ToggleSFX();
  void ToggleMusic();
  void SetMusicVolume(float value);
  void SetSFXVolume(float value);

  void FinishedSharing(bool shared);
  // The text the share sheet offers.
  std::string ShareText() const;

 private:
  void Play(GameMode mode);
  void LoadNextScene();
  void ButtonPressed();
};

}  // namespace mtb
