#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mtb {

struct BuiltRace;
class Checkpoint;
class MTBManager;

// A headless race with the player's bike on the autopilot: what `mtb race` runs, and what the race
// tests and the benchmark drive.
struct RaceRequest {
  std::string level;
  std::optional<int> opponents;           // grid slots to fill; default: the level's riders
  std::optional<float> countdownSeconds;  // default: the level's
  double timeLimit = 600;                 // game seconds from the scene's start
  float frameSeconds = 1.0f / 60.0f;
  float effort = 1;                       // the autopilot's share of the full touch pedal, 0…1
  // The autopilot rides the player's bike; off when `onBuilt` attaches another driver (a replay).
  bool autopilot = true;
  // Called once the race is built, before its first frame: recording, replay and ghost hooks.
  std::function<void(BuiltRace&)> onBuilt;
};

struct RaceBikeResult {
  std::string name;
  bool ai = false;
  int pos = 0;              // finishing order (see RaceResult)
  std::string label;        // "1st", "2nd", …
  int completionTime = 0;   // race clock at the finish (five per game second); still counting if not
  float completionSeconds = 0;  // the same in game seconds, to the frame when the finish saw it
  int finishOrder = -1;     // 0 for the first over the line; -1 when the finish has not seen it
  bool finished = false;
  float distance = 0;       // metres along the course, as the ranking counts them
  int crashes = 0;
  int respawns = 0;
  int restarts = 0;
};

struct RaceResult {
  // In grid order: the player first, then the rivals. `pos` ranks finished bikes in the order
  // they crossed the line, then the others by distance (equal distances share a place and skip
  // the next): the live ranking of the race stops when the player finishes, the classification
  // goes on.
  std::vector<RaceBikeResult> bikes;
  float clock = 0;            // race clock when the run stopped
  int checkpointsPassed = 0;
  int checkpointsTotal = 0;
  bool decided = false;       // the player finished with every checkpoint passed
  bool win = false;
  float coinGain = 0;
  float bonus = 0;
  bool allFinished = false;   // else the time limit ran out first
  double gameSeconds = 0;
  int playerPosAtFinish = 0;  // the race's own ranking of the player, frozen at its finish
};

// Attaches the autopilot to the player's bike of a built race and switches its human drivers off;
// `effort` is its share of the full touch pedal, 0…1.
void DriveByAutopilot(BuiltRace& race, float effort = 1);

// Builds the race in the running engine and runs it until every bike has finished or the time
// limit has passed. nullopt and `error` for an unknown or bad level or option.
std::optional<RaceResult> RunRace(const RaceRequest& request, std::string& error);

// RunRace in two halves, for whoever runs the frames itself (a replay shown at another speed):
// the race built with its driver and hooks, ready for its first frame; and whether a race started
// at game time `startSeconds` is over.
std::optional<BuiltRace> StartRace(const RaceRequest& request, std::string& error);
bool RaceOver(const BuiltRace& race, const RaceRequest& request, double startSeconds);

// Checkpoints the player has passed so far (all of them once the race is decided).
int PassedCheckpoints(const BuiltRace& race);
int PassedCheckpoints(const MTBManager& race, const std::vector<Checkpoint*>& checkpoints);

// What a built race has come to so far.
RaceResult Summarise(const BuiltRace& race, double gameSeconds);

}  // namespace mtb
