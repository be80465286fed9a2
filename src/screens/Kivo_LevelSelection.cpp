/*
 * Runs the level menu, from numbering its buttons to leaving for the next or previous scene. Awake
 * subscribes InitializeController and then starts the game's initialisation; that callback builds
 * the button list. A click goes through SelectLevel, which stores the choice in GameManager's
 * CurrentLevel and has SwitchLevelState update the buttons. NextButton reads the choice back from
 * there, and StartLoadNextScene lets only one scene change through.
 */
#include "screens/Kivo_LevelSelection.h"

#include <algorithm>
#include <charconv>

#include "ads/AdsManager.h"
#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "kit/KitScenes.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SFXController.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

Kivo_SFXController* Sound() {
  return GameManager::IsSFXControllerAvailable() ? Kivo_SFXController::Instance() : nullptr;
}

Text* LabelOf(Button* button) { return button->gameObject()->GetComponentInChildren<Text>(true); }

// A name that does not begin with digits leaves the number at 0; "12" gives 12.
int NameNumber(const Button* button) {
  const std::string& name = button->gameObject()->name();
  int number = 0;
  std::from_chars(name.data(), name.data() + name.size(), number);
  return number;
}

}  // namespace

// At least 1, so the first level is open even when the save holds 0.
int Kivo_LevelSelection::SavedLevel() { return std::max(1, SaveData::Instance->Level); }

void Kivo_LevelSelection::Awake() {
  GameManager& manager = GameManager::Instance();
  // Subscribed before InitializeGame so that an event raised during that call is not missed.
  manager.OnGameInitialized.Add(this, &Kivo_LevelSelection::InitializeController);
  manager.InitializeGame();
  InitializeAds();
}

void Kivo_LevelSelection::InitializeAds() {
  if (auto placement = KivoSettings::GetPlacementByName(PlacementNames::LevelSelection))
    AdsManager::ShowAds(*placement);
  else
    SharedUtils::ShowWarning_Kivo(std::string("Placement not defined for ") + "LevelSelection" + " in KivoSettings !");
}

void Kivo_LevelSelection::Start() {
  if (Kivo_SFXController* sound = Sound()) sound->PlayMusicLoop(SoundType::MenusMusic);
  AdsManager::SceneLoadEvent(EnumName(CurrentScene));
}

void Kivo_LevelSelection::InitializeController() {
  // Unsubscribes first: a second run would add every click listener again.
  GameManager::Instance().OnGameInitialized.Remove(this, &Kivo_LevelSelection::InitializeController);
  if (GameObject* frame = HighlightState) frame->SetActive(false);
  if (GameObject* info = InfoPanel) info->SetActive(EnableLevelInfo);
  InitializeLevels();
}

void Kivo_LevelSelection::InitializeLevels() {
  LevelButtons.clear();
  if (!LevelsPanel) {
    Log::Error("Kivo_LevelSelection: no LevelsPanel, so there are no levels to choose");
    return;
  }
  int k = 0;
  for (Button* button : LevelsPanel->GetComponentsInChildren<Button>()) {
    button->gameObject()->SetName(std::to_string(++k));
    LevelButtons.emplace_back(button);
  }
  // Compares numbers rather than text, which keeps "10" after "9".
  std::stable_sort(LevelButtons.begin(), LevelButtons.end(),
                   [](const Ref<Button>& a, const Ref<Button>& b) { return NameNumber(a.Get()) < NameNumber(b.Get()); });

  const bool sound = Sound() != nullptr;
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    Button* button = LevelButtons[i];
    const int level = static_cast<int>(i) + 1;
    if (Text* label = LabelOf(button)) {
      if (EnableDynamicLabels) label->SetText(std::to_string(level));
      label->SetEnabled(EnableDynamicLabels);
    }
    // The listener holds a Ref and tests it at each click instead of relying on a raw pointer to
    // the screen.
    Ref<Kivo_LevelSelection> self(this);
    button->onClick().AddListener([self, level] {
      if (Kivo_LevelSelection* screen = self) screen->SelectLevel(level);
    });
    if (sound) button->onClick().AddListener(this, &Kivo_LevelSelection::ButtonPressed);
    // CurrentLevel steps through every level during this loop; the selection after it decides the
    // one that stays.
    SelectLevel(level);
  }
  // With locking on, a saved level 7 and 5 playable levels start at 5; with locking off the start
  // is level 1.
  const int first = KivoSettings::GetLockLevels() ? std::min(SavedLevel(), KivoSettings::GetPlayableLevels()) : 1;
  SelectLevel(first);
}

void Kivo_LevelSelection::SelectLevel(int Level) {
  GameManager::Instance().CurrentLevel = Level;
  if (EnableLevelInfo) {
    // With fewer texts than playable levels, no text is shown for any level, even one that has its
    // own.
    if (static_cast<int>(LevelInfo.size()) < KivoSettings::GetPlayableLevels())
      Log::Warning("LevelInfo text string must be equal to the number of levels defined.");
    else if (Level >= 1 && Level <= static_cast<int>(LevelInfo.size()))
      if (Text* text = InfoText) text->SetText(LevelInfo[static_cast<size_t>(Level - 1)]);
  }
  SwitchLevelState(Level);
}

void Kivo_LevelSelection::SwitchLevelState(int Level) {
  const bool lock = KivoSettings::GetLockLevels();
  const int saved = SavedLevel();
  const int playable = KivoSettings::GetPlayableLevels();
  for (size_t n = 0; n < LevelButtons.size(); ++n) {
    Button* button = LevelButtons[n];
    if (!button) continue;
    const int i = static_cast<int>(n);
    const bool refused = std::find(RefusedLevels.begin(), RefusedLevels.end(), i + 1) != RefusedLevels.end();
    // Levels count from 1 and i from 0: with locking on and 3 saved, i = 0 to 2 stay open and i =
    // 3, level 4, is closed. This test comes before the highlight, so a closed level never
    // receives the frame even when it is the one selected.
    if ((lock && i >= saved) || i >= playable || refused) {
      button->SetInteractable(false);
      if (Text* label = LabelOf(button)) label->SetEnabled(false);
    } else if (i == Level - 1) {
      if (GameObject* frame = HighlightState) {
        frame->SetActive(true);
        frame->transform()->SetParent(button->transform(), false);
        RectTransform* rect = RectTransform::Of(frame);
        // Anchors at the button's corners make the frame stretch with it, and the offsets push
        // each side outwards: an offset of 4 on a 100 by 100 button gives 108 by 108.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetOffsetMin({-HighlightOffset, -HighlightOffset});
        rect->SetOffsetMax({HighlightOffset, HighlightOffset});
      }
    } else {
      button->SetInteractable(true);
    }
  }
}

void Kivo_LevelSelection::NextButton() {
  if (StartLoadNextScene) return;
  const int chosen = GameManager::Instance().CurrentLevel;
  // SelectLevel does not reject refused levels, so the check is made here, before the flag is set,
  // leaving the player free to choose another.
  if (std::find(RefusedLevels.begin(), RefusedLevels.end(), chosen) != RefusedLevels.end()) return;
  StartLoadNextScene = true;
  GameManager& manager = GameManager::Instance();
  manager.SessionStartScene = CurrentScene;
  ButtonPressed();
  if (EnableLoadingScreen) {
    // The loading screen's own name goes to the fader, so the real destination has to be left in
    // the manager first.
    manager.NextSceneToLoad = NextScene;
    LoadSceneThroughFader(EnumName(Scenes::LoadingScreen));
  } else {
    LoadSceneThroughFader(EnumName(NextScene));
  }
}

void Kivo_LevelSelection::BackButton() {
  // Shares its flag with NextButton, so whichever is pressed first wins.
  if (StartLoadNextScene) return;
  ButtonPressed();
  StartLoadNextScene = true;
  LoadSceneThroughFader(EnumName(PreviousScene));
}

void Kivo_LevelSelection::ButtonPressed() {
  if (Kivo_SFXController* sound = Sound()) sound->PlaySingleSFX(SoundType::ButtonPressed);
}

}  // namespace mtb
