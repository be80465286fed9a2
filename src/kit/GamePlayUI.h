#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace mtb {

class GameObject;
class Image;
class Sprite;
class Text;

// Why a level was lost, as the result screen shows it.
struct GameOverReason {
  Ref<Sprite> Icon;
  std::string Reason;
};

// The gameplay screen's panels and labels that the level controller shows, hides and writes.
struct GamePlayUI {
  Ref<GameObject> PauseScreen;
  Ref<GameObject> LevelBrief;
  Ref<GameObject> SettingsScreen;
  Ref<GameObject> LevelComplete;
  Ref<GameObject> LevelFailed;
  Ref<GameObject> GameComplete;
  Ref<GameObject> RewardsPanel;
  std::vector<Ref<Text>> RewardsText;  // one per reward line
  Ref<GameObject> ReasonPanel;
  Ref<Image> ReasonIcon;
  Ref<Text> ReasonText;
  Ref<GameObject> GameTimer;
  Ref<Text> TimerText;
  Ref<Text> BriefingText;
  Ref<Text> ObjectiveText;  // its parent is the objective panel
};

}  // namespace mtb
