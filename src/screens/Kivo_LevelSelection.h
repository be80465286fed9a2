#pragma once
#include <string>
#include <vector>

#include "kit/KitEnums.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class Text;

// The kit's level selection: numbers and wires the level buttons under LevelsPanel, locks the
// levels beyond the player's progress and those the game does not offer, frames the selected one,
// optionally describes it, keeps the choice in the game manager's CurrentLevel and moves on
// (through the loading screen) or back.
class Kivo_LevelSelection final : public Behaviour {
 public:
  Scenes PreviousScene = Scenes::MainMenu;
  Scenes NextScene = Scenes::PlayerSelection;
  bool EnableLoadingScreen = true;
  float HighlightOffset = 0;  // UI units the frame reaches beyond the selected button on each side
  bool EnableDynamicLabels = true;
  bool EnableLevelInfo = false;
  std::vector<std::string> LevelInfo;  // index 0 describes level 1
  Ref<GameObject> LevelsPanel;
  Ref<GameObject> HighlightState;
  Ref<GameObject> InfoPanel;
  Ref<Text> InfoText;
  bool StartLoadNextScene = false;
  Scenes CurrentScene = Scenes::LevelSelection;
  std::vector<Ref<Button>> LevelButtons;  // level order; filled at initialisation
  // Levels (1-based) whose files the game refused: locked whatever the progress, and next does
  // not lead into them. LevelInfo says why.
  std::vector<int> RefusedLevels;

  void Awake() override;
  void Start() override;

  void InitializeController();
  void InitializeAds();
  void InitializeLevels();
  void SelectLevel(int Level);
  void SwitchLevelState(int Level);

  // Buttons.
  void NextButton();
  void BackButton();

  // The saved progress as this screen reads it: a record below level 1 counts as level 1.
  static int SavedLevel();

 private:
  void ButtonPressed();
};

}  // namespace mtb
