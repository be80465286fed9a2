#include "race/MTBManager.h"

#include <sstream>

#include "bike/bicycle_code.h"
#include "kit/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "race/Checkpoint.h"
#include "race/PlayerStats.h"
#include "race/Waypoint.h"

namespace mtb {
namespace {

// Static events outlive scenes within a run, but every new engine starts a new run.
const ResetWithEveryEngine g_eventsReset([] {
  MTBManager::OnGameStateChange.Clear();
  MTBManager::OnObjectiveAchiev.Clear();
});

std::string CompletedLine(const bicycle_code& bike) {
  std::ostringstream line;
  line << bike.gameObject()->name() << " completed in " << bike.completionTime;
  return line.str();
}

}  // namespace

std::string MTBManager::PositionLabel(int position) {
  const int lastTwo = position % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (position % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(position) + suffix;
}

void MTBManager::Start() {
  (void)g_eventsReset;
  // 1.
  if (!mCamera) mCamera = Camera::main();
  // 2.
  waypoints = Waypoint::CourseRefsOf(path);
  // 3.
  bikesInRace.clear();
  for (bicycle_code* bike : Object::FindObjectsOfType<bicycle_code>()) bikesInRace.emplace_back(bike);
  // 4.
  CalculateRoadDistance();
  // 5.
  orderedBikes.assign(bikesInRace.size(), nullptr);
  container.clear();
  if (path)
    for (Checkpoint* c : path->GetComponentsInChildren<Checkpoint>(true)) container.emplace_back(c);
  // 6. Deactivate what lies outside the race; chain the race's checkpoints in course order.
  for (int k = 0; k < static_cast<int>(waypoints.size()); ++k) {
    Waypoint* w = waypoints[static_cast<size_t>(k)];
    if (!w) continue;
    if (k < startingIndex || k > lastIndex) {
      w->gameObject()->SetActive(false);
      continue;
    }
    Checkpoint* c = w->GetComponentInChildren<Checkpoint>(true);
    if (!currentCheckPoint) {
      currentCheckPoint = c;
      previousCheckPoint = c;
    } else if (c) {
      previousCheckPoint->next = c;
      previousCheckPoint = c;
    }
  }
  // 7.
  Invoke(&MTBManager::ShowCheckPoint, 2.0f);
}

int MTBManager::RaceLevel() const { return level > 0 ? level : GameManager::Instance().CurrentLevel; }

void MTBManager::RecordFinish(bicycle_code& bike) { finishes_.push_back({&bike, time}); }

void MTBManager::ChangeCheckPoint(Checkpoint* next) { currentCheckPoint = next; }

void MTBManager::ShowCheckPoint() {
  if (currentCheckPoint) currentCheckPoint->gameObject()->SetActive(true);
}

void MTBManager::CalculateRoadDistance() {
  int i = startingIndex;
  const int count = static_cast<int>(waypoints.size());
  if (count == 0 || i < 0 || i >= count) return;
  // The first race waypoint is credited with 10 m; later ones carry the summed segment lengths.
  waypoints[static_cast<size_t>(i)]->atDistance = 10;
  if (count < 2 || i >= lastIndex) return;
  do {
    if (i + 1 >= count) break;
    roadLength += Vector3::Distance(waypoints[static_cast<size_t>(i)]->transform()->position(),
                                    waypoints[static_cast<size_t>(i + 1)]->transform()->position());
    ++i;
    waypoints[static_cast<size_t>(i)]->atDistance = roadLength;
  } while (i < lastIndex);
}

void MTBManager::Update() {
  // 1.
  if (Input::GetKeyDown(KeyCode::Escape)) GameManager::Instance().CurrentGameState = GameState::GamePaused;
  // 2.
  time += Time::deltaTime() * kClockRate;
  // 3. Positions freeze once the player has finished.
  if (player && player->IsRaceComplete()) return;
  // 4.
  if (shownPositions_.size() != bikesInRace.size()) shownPositions_.assign(bikesInRace.size(), 0);
  // Each handle is resolved once: nothing below can destroy a bike.
  rankedDistances_.clear();
  liveBikes_.clear();
  for (size_t i = 0; i < bikesInRace.size(); ++i)
    if (bicycle_code* bike = bikesInRace[i]) {
      rankedDistances_.push_back(bike->distanceTraveled);
      liveBikes_.emplace_back(bike, i);
    }
  ranking_.Rank(rankedDistances_);
  for (size_t k = 0; k < liveBikes_.size(); ++k) {
    const auto& [bike, index] = liveBikes_[k];
    // As GetCarPosition ranks it (a finished bike keeps its place), from one sort of the grid.
    if (!bike->IsRaceComplete()) bike->pos = ranking_.PositionAt(k);
    const int p = bike->pos;
    if (p >= 1 && p <= static_cast<int>(orderedBikes.size())) orderedBikes[static_cast<size_t>(p - 1)] = bike;
    // The label is rewritten only when the position changes: it is read far more than it changes.
    int& shown = shownPositions_[index];
    if (p == shown) continue;
    if (TextMesh* text = bike->positionText) {
      text->SetText(PositionLabel(p));
      shown = p;
    }
  }
}

void MTBManager::ChangeGameState(race::GameState state) {
  if (!OnGameStateChange.IsEmpty()) OnGameStateChange.Invoke(state);
}

void MTBManager::ObjectiveAcheive(race::ObjectiveType type) {
  if (!OnObjectiveAchiev.IsEmpty()) OnObjectiveAchiev.Invoke(type);
}

void MTBManager::GameOver() {
  if (!player) {
    Log::Error("The race ended without a player bike");
    return;
  }
  // 1. Any bike that finished before the player makes this a loss, whatever the others did: a
  //    player who reached the finish with a checkpoint open and came back for it keeps the time
  //    of that first arrival, so a rival finishing in between must not turn the loss into a win.
  Log::Info(CompletedLine(*player));
  win = true;
  for (const Ref<bicycle_code>& ref : bikesInRace) {
    const bicycle_code* bike = ref;
    if (!bike || bike == player.Get() || !bike->IsRaceComplete()) continue;
    win = win && player->completionTime < bike->completionTime;
    Log::Info(CompletedLine(*bike));
  }
  // The gain falls as the clock grows; a clock that never ran (a finish at the very first frame)
  // would divide by zero, and no real race ends there, so it earns nothing.
  if (time > 0) {
    coinGain = bonus / time * 100.0f + 100.0f;
  } else {
    coinGain = 0;
    Log::Warning("The race ended before its clock ran; no coins are paid for it");
  }
  Log::Info(std::to_string(coinGain));
  PlayerStats::SetCoinGain(coinGain);
  // 2.
  if (win)
    GameManager::Instance().ObjectiveComplete();
  else
    GameManager::Instance().GameLoose(0);
  // 3.
  isGameOver = true;
}

}  // namespace mtb
