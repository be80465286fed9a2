/*
 * Starts a race, steps the engine until it is over and turns the built race into a result table.
 * StartRace builds and attaches the driver, RaceOver is the stop test between frames, and
 * Summarise reads the bikes and the race manager without changing them. RunRace chains the three,
 * while a caller with its own frame loop can use them separately.
 */
#include "content/race/RaceRun.h"

#include <algorithm>

#include "bike/MobileInputController.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "content/race/RaceAutopilot.h"
#include "content/race/RaceScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "race/Player.h"

namespace mtb {
namespace {

// Snapshots one bike. `pos` and `label` keep their defaults here, because they depend on the other
// bikes and Classify fills them in later.
RaceBikeResult Result(const bicycle_code& bike, const std::string& name, bool ai, const MTBManager& race) {
  RaceBikeResult r;
  r.name = name;
  r.ai = ai;
  r.completionTime = bike.completionTime;
  // First estimate from the bike's whole clock ticks: at five ticks a second, 152 gives 30.4 s.
  // The cast keeps the fraction that an integer division could drop.
  r.completionSeconds = static_cast<float>(bike.completionTime) / MTBManager::kClockRate;
  r.finished = bike.IsRaceComplete();
  const std::vector<MTBManager::Finish>& finishes = race.finishes();
  // The bike is matched by address, so `bike` must be the object in the scene and not a copy. A
  // match replaces the estimate with the finer clock recorded at the line.
  for (size_t k = 0; k < finishes.size(); ++k)
    if (finishes[k].bike.Get() == &bike) {
      r.finishOrder = static_cast<int>(k);
      r.completionSeconds = finishes[k].clock / MTBManager::kClockRate;
    }
  r.distance = bike.distanceTraveled;
  r.crashes = bike.crashCount();
  r.respawns = bike.respawnCount();
  r.restarts = bike.restartCount();
  return r;
}

// Finished bikes in the order they crossed the line (by completion time for any the finish did
// not see), then the others by distance; equal distances share a place.
void Classify(std::vector<RaceBikeResult>& bikes) {
  // Ranks a finished bike without a finish order behind those that have one. Two such bikes tie
  // here and fall through to completionTime.
  constexpr int kUnseen = 1 << 30;
  auto ahead = [](const RaceBikeResult& a, const RaceBikeResult& b) {
    if (a.finished != b.finished) return a.finished;
    if (!a.finished) return a.distance > b.distance;
    const int oa = a.finishOrder < 0 ? kUnseen : a.finishOrder, ob = b.finishOrder < 0 ? kUnseen : b.finishOrder;
    return oa != ob ? oa < ob : a.completionTime < b.completionTime;
  };
  for (RaceBikeResult& bike : bikes) {
    // Place is one plus the number of bikes ahead: unfinished bikes at 300, 250, 250 and 100 m get
    // 1, 2, 2 and 4. The vector is not sorted, so grid order survives.
    bike.pos = 1;
    for (const RaceBikeResult& other : bikes)
      if (ahead(other, bike)) ++bike.pos;
    bike.label = MTBManager::PositionLabel(bike.pos);
  }
}

// A race without a player bike waits only for the rivals, and all_of is true for an empty list, so
// a race without rivals waits only for the player.
bool EveryBikeFinished(const BuiltRace& race) {
  if (race.player.bike && !race.player.bike->IsRaceComplete()) return false;
  return std::all_of(race.opponents.begin(), race.opponents.end(),
                     [](const BuiltBike& b) { return b.bike->IsRaceComplete(); });
}

}  // namespace

int PassedCheckpoints(const MTBManager& manager, const std::vector<Checkpoint*>& checkpoints) {
  if (manager.IsGameOver()) return static_cast<int>(checkpoints.size());
  // The index of the current checkpoint is the number before it, so the third in the list gives 2.
  // A current checkpoint that is null or not in the list gives 0.
  const auto at = std::find(checkpoints.begin(), checkpoints.end(), manager.currentCheckPoint.Get());
  return at == checkpoints.end() ? 0 : static_cast<int>(at - checkpoints.begin());
}

int PassedCheckpoints(const BuiltRace& race) { return PassedCheckpoints(*race.race, race.checkpoints); }

void DriveByAutopilot(BuiltRace& race, float effort) {
  // Without a player bike there is nothing to drive, and the call does nothing.
  if (!race.player.root) return;
  BuildBatch batch;
  // The autopilot writes the controlHub in the drivers' place.
  if (race.controls.touch) race.controls.touch->SetEnabled(false);
  if (race.controls.keyboard) race.controls.keyboard->SetEnabled(false);
  auto* pilot = race.player.root->AddComponent<RaceAutopilot>();
  pilot->hub = race.player.hub;
  pilot->bike = race.player.bike;
  pilot->tracker = race.tracker;
  pilot->gameManager = race.race;
  pilot->effort = effort;
}

RaceResult Summarise(const BuiltRace& race, double gameSeconds) {
  RaceResult result;
  const MTBManager& manager = *race.race;
  if (race.player.bike) result.bikes.push_back(Result(*race.player.bike, race.playerName, false, manager));
  // `opponents` and `opponentNames` run in parallel, so index k must mean the same rival in both.
  for (size_t k = 0; k < race.opponents.size(); ++k)
    result.bikes.push_back(Result(*race.opponents[k].bike, race.opponentNames[k], true, manager));
  Classify(result.bikes);
  result.clock = manager.time;
  result.checkpointsTotal = static_cast<int>(race.checkpoints.size());
  result.checkpointsPassed = PassedCheckpoints(race);
  result.decided = manager.IsGameOver();
  result.win = manager.IsGameOver() && manager.win;
  result.coinGain = manager.coinGain;
  result.bonus = manager.bonus;
  result.allFinished = EveryBikeFinished(race);
  result.gameSeconds = gameSeconds;
  // Taken from the bike itself, so it can differ from the `pos` that Classify has just worked out.
  result.playerPosAtFinish = race.player.bike ? race.player.bike->pos : 0;
  return result;
}

std::optional<BuiltRace> StartRace(const RaceRequest& request, std::string& error) {
  RaceOptions options;
  options.opponents = request.opponents;
  options.countdownSeconds = request.countdownSeconds;
  options.driverControls = false;  // the autopilot takes the touch buttons' place
  auto race = BuildRace(request.level, options, error);
  if (!race) return std::nullopt;
  if (request.autopilot) DriveByAutopilot(*race, request.effort);
  // Runs after the autopilot is attached, so a hook sees the complete set of drivers.
  if (request.onBuilt) request.onBuilt(*race);
  return race;
}

bool RaceOver(const BuiltRace& race, const RaceRequest& request, double startSeconds) {
  // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost an
  // extra frame at the limit.
  return EveryBikeFinished(race) || Time::timeAsDouble() - startSeconds >= request.timeLimit - 1e-9;
}

std::optional<RaceResult> RunRace(const RaceRequest& request, std::string& error) {
  auto race = StartRace(request, error);
  if (!race) return std::nullopt;
  Engine& engine = Engine::Current();
  // Read after the build, so the limit and gameSeconds count from the first frame. The limit is
  // tested only between frames, so a run can end slightly past it.
  const double start = Time::timeAsDouble();
  while (!RaceOver(*race, request, start)) engine.Frame(request.frameSeconds);
  return Summarise(*race, Time::timeAsDouble() - start);
}

}  // namespace mtb
