/*
 * Runs the menu from two sources: the scene's lifecycle calls and the button handlers. Awake
 * prepares the kit and the adverts, and Start then applies the saved sound settings and starts the
 * music. Both play buttons go through one guarded path that records the chosen mode in the game
 * manager, picks the target scene and hands it to the fader. Sound toggles and the reset change
 * the save record first and then re-read it through InitSetting, so icons and mixer follow the
 * record.
 */
#include "screens/Kivo_MainMenu.h"

#include "ads/AdsManager.h"
#include "ads/Tollgate.h"
#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "kit/KitScenes.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SFXController.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/sdk/NativeServices.h"
#include "platform/ui/Image.h"

namespace mtb {
namespace {

Kivo_SFXController* Sound() {
  // Asks for availability before touching the instance; callers treat null as silence, so the menu
  // also works without a sound controller.
  return GameManager::IsSFXControllerAvailable() ? Kivo_SFXController::Instance() : nullptr;
}

void Show(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// A page of the settings' addresses; one the project sync has not fetched yet is not opened.
void OpenAddress(const char* what, const std::string& url) {
  // Both an empty address and the kNotFetched marker count as not set and end in a warning instead
  // of a browser call.
  if (url.empty() || url == KivoSettings::kNotFetched) {
    Log::Warning(std::string("The ") + what + " address is not set (\"" + url + "\"), so nothing is opened");
    return;
  }
  NativeServices::OpenURL(url);
}

}  // namespace

void Kivo_MainMenu::Awake() {
  // Home from a paused race arrives with the time scale still at 0; the menu's loading screen
  // waits in game time and would never end.
  Time::SetTimeScale(KivoSettings::GetDefaultTimeScale());
  GameManager& manager = GameManager::Instance();
  // Subscribed before InitializeGame, so that an event raised during that call still reaches the
  // handler.
  manager.OnGameInitialized.Add(this, &Kivo_MainMenu::InitializeController);
  manager.InitializeGame();
  InitializeAds();
}

void Kivo_MainMenu::InitializeController() {
  // Unsubscribes first, so a later raise of the event can't close a panel the player has opened
  // since.
  GameManager::Instance().OnGameInitialized.Remove(this, &Kivo_MainMenu::InitializeController);
  Show(SettingsScreen, false);
  Show(ExitScreen, false);
}

void Kivo_MainMenu::InitializeAds() {
  if (auto placement = KivoSettings::GetPlacementByName(PlacementNames::MainMenu)) {
    GameManager& manager = GameManager::Instance();
    // The flag holds back only ShowAds, and only once: the first visit clears it, the next one
    // takes the else branch. The banner below is requested on either visit.
    if (manager.FirstLaunch) manager.FirstLaunch = false;  // the first visit of a run is advert-free
    else AdsManager::ShowAds(*placement);
    AdsManager::ShowBanner(placement->PlacementName);
  } else {
    SharedUtils::ShowWarning_Kivo(std::string("Placement not defined for ") + "MainMenu" + " in KivoSettings !");
  }
  if (EnableIconAd) AdsManager::ShowCrosspromoIcon();
  if (EnableVideoAd) AdsManager::ShowCrosspromoVideo();
}

void Kivo_MainMenu::Start() {
  InitSetting();
  if (Kivo_SFXController* sound = Sound()) {
    if (AudioSource* music = sound->BGAudioSource) music->UnPause();
    sound->PlayMusicLoop(SoundType::MenusMusic);
  }
  AdsManager::SceneLoadEvent(EnumName(CurrentScene));
}

void Kivo_MainMenu::Update() {
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  // Back steps out of an open panel first; from the bare menu it asks whether to leave.
  const auto shown = [](const GameObject* panel) { return panel && panel->activeSelf(); };
  // The exit panel is tested first, so with both panels open one key press closes it and leaves
  // settings showing.
  if (shown(ExitScreen)) CloseExitScreen();
  else if (shown(SettingsScreen)) CloseSettingsScreen();
  else OpenExitScreen();
}

void Kivo_MainMenu::OnDestroy() {
  AdsManager::HideCrosspromoIcon();
  AdsManager::HideCrosspromoVideo();
}

// Derives on or off from the saved volumes and applies it to icon and mixer without writing the
// record. The test is strict: a saved -60 is off, while a saved -20 is on and plays at 0, not at
// -20. SaveData::Instance must already be set, as it is dereferenced unchecked.
void Kivo_MainMenu::InitSetting() {
  const SaveData& save = *SaveData::Instance;
  const bool musicOn = save.MusicVolume > kMutedVolume;
  if (Image* image = MusicImage) image->SetSprite(musicOn ? MusicpriteOn.Get() : MusicSpriteOff.Get());
  SetMusicVolume(musicOn ? 0 : kMutedVolume);
  const bool sfxOn = save.SFXVolume > kMutedVolume;
  if (Image* image = SFXSImage) image->SetSprite(sfxOn ? SFXSpriteOn.Get() : SFXSpriteOff.Get());
  SetSFXVolume(sfxOn ? 0 : kMutedVolume);
}

void Kivo_MainMenu::SetMusicVolume(float value) {
  if (Kivo_SFXController* sound = Sound()) sound->SetMusicVolume(value);
}

void Kivo_MainMenu::SetSFXVolume(float value) {
  if (Kivo_SFXController* sound = Sound()) sound->SetSFXVolume(value);
}

// With Google as the platform the text reads product name, " - Google Store ", a line break, then
// ShareMessage.
std::string Kivo_MainMenu::ShareText() const {
  return Application::productName() + " - " + EnumName(KivoSettings::GetPlatform()) + " Store \n" + ShareMessage;
}

void Kivo_MainMenu::ShareGame() {
  ShareRequest request;
  request.text = ShareText();
  // The link is optional: without a usable address request.url keeps its default and the text is
  // shared alone.
  if (auto url = KivoSettings::GetRateUsURL(); url && NativeServices::IsOpenableURL(*url)) request.url = *url;
  else Log::Warning("The share sheet goes without a link: the rate-us address is not a web or store address");
  // The sheet may answer after the menu's scene has gone, so the callback holds a Ref and tests it
  // instead of keeping a bare this.
  NativeServices::ShowShareSheet(request, [menu = Ref<Kivo_MainMenu>(this)](bool shared) {
    if (Kivo_MainMenu* m = menu) m->FinishedSharing(shared);
  });
}

void Kivo_MainMenu::FinishedSharing(bool shared) {
  if (shared) NativeServices::ShowAlert("Share Successfull", "Thank you for sharing our game.", "Ok");
}

void Kivo_MainMenu::PlayLevelsMode() { Play(GameMode::LevelMode); }
void Kivo_MainMenu::PlaySurvivalMode() { Play(GameMode::SurvivalMode); }

void Kivo_MainMenu::Play(GameMode mode) {
  // Nothing in this class clears the flag again, so a second tap during the fade returns before it
  // can play a sound, change the mode or start another load.
  if (StartLoadNextScene) return;
  ButtonPressed();
  StartLoadNextScene = true;
  GameManager& manager = GameManager::Instance();
  manager.SessionStartScene = CurrentScene;
  // Must be stored before LoadNextScene, which reads the mode back from the manager to choose the
  // scene.
  manager.CurrentGameMode = mode;
  LoadNextScene();
}

void Kivo_MainMenu::LoadNextScene() {
  GameManager& manager = GameManager::Instance();
  // Any mode other than survival continues to NextScene.
  const Scenes target = manager.CurrentGameMode == GameMode::SurvivalMode ? SurvivalModeScene : NextScene;
  if (EnableLoadingScreen) {
    // Set before the fade starts, because the loading screen takes its target from this field
    // rather than from a parameter.
    manager.NextSceneToLoad = target;
    LoadSceneThroughFader(EnumName(Scenes::LoadingScreen));
  } else {
    LoadSceneThroughFader(EnumName(target));
  }
}

void Kivo_MainMenu::OpenSettingsScreen() {
  ButtonPressed();
  Show(SettingsScreen, true);
}

void Kivo_MainMenu::CloseSettingsScreen() {
  ButtonPressed();
  Show(SettingsScreen, false);
}

void Kivo_MainMenu::OpenExitScreen() {
  ButtonPressed();
  // The promo video stays hidden while the exit question is up; CloseExitScreen brings it back.
  AdsManager::HideCrosspromoVideo();
  Show(ExitScreen, true);
}

void Kivo_MainMenu::CloseExitScreen() {
  ButtonPressed();
  AdsManager::ShowCrosspromoVideo();
  Show(ExitScreen, false);
}

void Kivo_MainMenu::ExitGame() { Application::Quit(); }

void Kivo_MainMenu::PrivacyDialogue() {
  if (Tollgate* controller = Tollgate::Instance()) controller->ShowConsentDialogue();
}

void Kivo_MainMenu::OpenMoreGames() {
  ButtonPressed();
  if (auto url = KivoSettings::GetMoreGamesURL()) OpenAddress("more games", *url);
}

// Google and Apple use the system's review request, which may decide to show nothing; Amazon opens
// the rate-us address, and UDP has no action.
void Kivo_MainMenu::RateGame() {
  switch (KivoSettings::GetPlatform()) {
    case Platforms::Google:
    case Platforms::Apple: NativeServices::RequestReview(); break;
    case Platforms::Amazon:
      if (auto url = KivoSettings::GetRateUsURL()) OpenAddress("rate-us", *url);
      break;
    case Platforms::UDP: break;
  }
}

void Kivo_MainMenu::Facebook() { OpenAddress("Facebook", KivoSettings::GetFacebookURL()); }
void Kivo_MainMenu::Instagram() { OpenAddress("Instagram", KivoSettings::GetInstagramURL()); }
void Kivo_MainMenu::Youtube() { OpenAddress("YouTube", KivoSettings::GetYoutubeURL()); }

void Kivo_MainMenu::ResetGame() {
  // The order matters: stored progress is deleted before LoadProgress runs, and a new record is in
  // place before InitSetting dereferences it.
  SaveData::Instance = nullptr;
  Kivo_SaveSystem::DeleteProgress();
  SaveData::Instance = std::make_shared<SaveData>();
  Kivo_SaveSystem::LoadProgress();
  // The toggles and the mixer follow the fresh record's volumes.
  InitSetting();
}

void Kivo_MainMenu::ToggleMusic() {
  SaveData& save = *SaveData::Instance;
  // Flips between two values only: 0 becomes -60 and -60 becomes 0. A level in between, such as
  // -20, counts as on, so it goes to -60 and returns as 0.
  save.MusicVolume = save.MusicVolume > kMutedVolume ? kMutedVolume : 0;
  Kivo_SaveSystem::SaveProgress();
  InitSetting();
}

// Works like ToggleMusic on the effects volume: change the record, save it, then let InitSetting
// update icon and mixer.
void Kivo_MainMenu::ToggleSFX() {
  SaveData& save = *SaveData::Instance;
  save.SFXVolume = save.SFXVolume > kMutedVolume ? kMutedVolume : 0;
  Kivo_SaveSystem::SaveProgress();
  InitSetting();
}

void Kivo_MainMenu::ButtonPressed() {
  if (Kivo_SFXController* sound = Sound()) sound->PlaySingleSFX(SoundType::ButtonPressed);
}

}  // namespace mtb
