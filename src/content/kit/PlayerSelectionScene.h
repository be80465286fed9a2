#pragma once

namespace mtb {

class Kivo_PlayerSelection;

// The "PlayerSelection" scene: the riders of assets/kit/riders.json on a stage, one shown at a
// time, with the selection screen's controls on "Canvas" ("PlayerName", the attribute bars,
// "PlayerInfo"/"PlayerInfoText", "Coins", "BuyRider" with its "Price", "Previous", "Next", "Play",
// "Back", "OpenStore"), the sound controller and the coin store. Play goes to "GamePlay", back
// to "LevelSelection" (the main menu in survival mode). The rider on show turns slowly about
// the upright.
class PlayerSelectionScene {
 public:
  static void Register();
  static void Build();

  static constexpr const char* kSceneName = "PlayerSelection";
  static constexpr float kTurntableDegreesPerSecond = 20;  // the rider on show turns on the spot
};

}  // namespace mtb
