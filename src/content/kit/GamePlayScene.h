#pragma once
#include <optional>
#include <string>
#include <vector>

#include "content/bike/BikeTemplate.h"
#include "content/race/RaceScene.h"
#include "content/ride/DriverControls.h"

namespace mtb {

class Kivo_GameController;
class Player;

// The "GamePlay" scene: the level to be played (the one the game manager asks for, or the
// survival level) under its own root "Level n" ("Survival Level") holding the level file's course,
// race manager, checkpoints, finish, rivals, countdown and the riders' start point; the records of
// every level of assets/kit/gameplay.json for the level controller (only the played one has
// objects); the game's riders (assets/kit/riders.json), each a player's bike with its progress
// tracker and its own touch controls; one chase camera and race HUD; the gameplay interface on
// "GamePlayUI"; the sound controller and the store; and the level controller on "GameController",
// which places the chosen rider at the level's start and connects it to the level's race.
class GamePlayScene {
 public:
  // What the scene was built from, for headless runs that play it (`mtb race --level N`).
  struct Built {
    std::vector<BuiltRace> levels;  // level n at n - 1; empty but for the level played
    std::optional<BuiltRace> survival;  // only when survival is played
    std::vector<BuiltBike> riders;  // rider k at k - 1
    std::vector<Player*> trackers;
    std::vector<BuiltControls> controls;
    std::vector<std::string> riderNames;
    BuiltHud hud;
    Kivo_GameController* controller = nullptr;
  };

  static void Register();
  // Builds the scene in the running engine; content errors are logged and the parts they concern
  // left out (the level controller reports what is then missing).
  static void Build();
  // What the last Build made in this engine; empty before.
  static const Built& Last();

  // The played level's race with the rider being played filled in as its player, ready for
  // DriveByAutopilot and Summarise; nullopt (with `error`) before a level has been set up.
  static std::optional<BuiltRace> PlayedRace(std::string& error);

  static constexpr const char* kSceneName = "GamePlay";
};

}  // namespace mtb
