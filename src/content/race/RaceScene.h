#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/bike/BikeTemplate.h"
#include "content/levels/CourseBuilder.h"
#include "content/levels/LevelFile.h"
#include "content/race/RaceHud.h"
#include "content/race/RaceOverlays.h"
#include "content/race/RaceSettings.h"
#include "content/ride/DriverControls.h"

namespace mtb {

class BikeCamera;
class Checkpoint;
class MTBManager;
class Objective;
class Player;
class Timer;

// What to build besides the course, its race manager, checkpoints, finish and rivals.
struct RaceOptions {
  std::optional<int> opponents;           // grid slots to fill; default: the level's own riders
  std::optional<float> countdownSeconds;  // default: the level's countdown
  // The player's bike at the start line with its progress tracker, connected to the race (as the
  // level controller does it). Off for a level controller that places its own rider: it then
  // calls ConnectPlayer itself.
  bool player = true;
  // The player's bike as a rider's attributes make it; default: the race block's player bike.
  std::optional<BikeTuning> playerTuning;
  bool camera = true;           // the main camera with the chase camera
  bool driverControls = true;   // the touch and keyboard drivers of the player's bike
  bool hud = true;              // speedometer, countdown label, checkpoint markers
  bool screens = true;          // pause dialogue, result screens, loading overlay
  // The result screen follows the race's end by itself; a level controller shows its own.
  bool resultScreens = true;
  // Everything the race builds goes under this object (a level's root), else at the scene's root.
  Transform* parent = nullptr;
};

// One level's race, built in the running engine.
struct BuiltRace {
  LevelFile level;
  RaceSettings settings;
  BuiltCourse course;                  // ground, props, "Path" with its waypoints
  Transform* start = nullptr;          // "PlayerStart": the start line, facing along the course
  MTBManager* race = nullptr;          // the race manager ("RaceManager"); course = its `path`
  std::vector<Checkpoint*> checkpoints;  // the race's checkpoints in course order
  Objective* finish = nullptr;         // under the race's last waypoint
  BuiltBike player;                    // empty without RaceOptions::player
  Player* tracker = nullptr;           // on the player's bike
  std::string playerName;
  std::vector<BuiltBike> opponents;    // grid order
  std::vector<std::string> opponentNames;
  Timer* countdown = nullptr;          // releases the race (always built; its label is the HUD's)
  BuiltHud hud;
  BuiltOverlays overlays;
  BuiltControls controls;
  BikeCamera* camera = nullptr;
};

// What a race is built from, read and checked in full before anything is built: the level, its
// race block, every bike's tuning, and the grid order.
struct RacePlan {
  LevelFile level;
  RaceSettings settings;
  std::vector<OpponentSettings> riders;  // the rivals in the order they are built
  std::vector<int> slots;                // grid slot of rider k
  std::map<std::string, BikeTuning> tunings;  // by bike name, every bike the race needs
};

// Reads and checks the race of a level file and draws its grid order. The draw is the only thing
// a race takes from the engine's random generator while it is built, so planning a race and not
// building it leaves the generator where building it would: the races built after it (and so a
// seeded run or a replay) come out the same. nullopt and the reason when the race block, the
// options or a bike is unknown or bad; nothing is drawn then. `read`, when given, holds bikes
// read for races planned before (taken as they are) and gains those read here.
std::optional<RacePlan> PlanRace(LevelFile level, const RaceOptions& options, std::string& error,
                                 std::map<std::string, BikeTuning>* read = nullptr);

// Builds a planned race into the running engine, in one build batch: the course, the race manager
// over the race's waypoints, checkpoint volumes under the flagged waypoints, the finish under the
// last race waypoint, the rivals with their AI on the grid behind the start line, the countdown,
// and whatever the options (those it was planned with) ask for.
BuiltRace BuildRace(RacePlan plan, const RaceOptions& options);
// Both steps at once; nullopt and the reason when the level, its race block or a bike is unknown
// or bad.
std::optional<BuiltRace> BuildRace(const std::string& levelName, const RaceOptions& options, std::string& error);
std::optional<BuiltRace> BuildRace(LevelFile level, const RaceOptions& options, std::string& error);

// Makes `bike` (with its progress tracker, when it has one) the race's player: what the level
// controller does when it activates its rider. Call before the race manager's first frame.
void ConnectPlayer(MTBManager& race, bicycle_code& bike, Player* tracker);

// Adds the progress tracker to a player's bike, wired to the HUD's needle and label when given.
Player* AddTracker(const BuiltBike& bike, const BuiltHud* hud);

// Gate layer of the checkpoint and finish volumes: kept out of the default ray casts.
int GateLayer();

}  // namespace mtb
