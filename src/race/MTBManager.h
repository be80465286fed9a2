#pragma once
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "race/RaceGameState.h"
#include "race/RaceRanking.h"

namespace mtb {

class bicycle_code;
class Camera;
class Checkpoint;
class Waypoint;

// Runs one race: measures the course, chains its checkpoints, keeps the race clock, ranks every
// bike by distance along the course each frame, and decides win or loss when the player's bike
// reaches the finish.
class MTBManager final : public Behaviour {
 public:
  Ref<bicycle_code> player;  // set by the level controller before the race starts

  // Raised by ChangeGameState; every bike listens while enabled. Cleared for each new engine.
  static inline Event<race::GameState> OnGameStateChange;
  static inline Event<race::ObjectiveType> OnObjectiveAchiev;

  static constexpr float kClockRate = 5;  // race clock units per second of game time
  float time = 0;  // race clock: five times game time, from scene start
  Ref<Checkpoint> currentCheckPoint;
  Ref<Camera> mCamera;
  std::vector<Ref<bicycle_code>> bikesInRace;
  std::vector<Ref<bicycle_code>> orderedBikes;  // slot p-1: the last bike ranked at position p
  bool win = false;
  float bonus = 2000;    // numerator of the coin gain
  float coinGain = 0;
  bool startGame = false;  // set by the countdown
  Ref<Transform> path;
  std::vector<Ref<Waypoint>> waypoints;
  float roadLength = 0;  // metres
  bool isSorted = false;
  int startingIndex = 0;
  int lastIndex = 0;
  // The level the race is played at: the computer riders stop pedalling above level + 15 km/h.
  // 0 leaves it to the game's current level.
  int level = 0;

  // The level that caps the computer riders' speed in this race.
  int RaceLevel() const;

  bool IsGameOver() const { return isGameOver; }

  // The bikes over the line so far, in the order they crossed it, each with the race clock then
  // (not truncated): completionTime alone cannot tell two bikes of the same clock unit apart.
  struct Finish {
    Ref<bicycle_code> bike;
    float clock = 0;
  };
  const std::vector<Finish>& finishes() const { return finishes_; }
  void RecordFinish(bicycle_code& bike);

  void Start() override;
  void Update() override;

  void ChangeGameState(race::GameState state);
  void ObjectiveAcheive(race::ObjectiveType type);
  void ChangeCheckPoint(Checkpoint* next);
  void CalculateRoadDistance();
  void GameOver();
  void ShowCheckPoint();

  // "1st", "2nd", "3rd", "4th", "11th", "21st", "111th": English ordinals.
  static std::string PositionLabel(int position);

 private:
  Ref<Checkpoint> previousCheckPoint;
  std::vector<Ref<Checkpoint>> container;
  bool isGameOver = false;
  std::vector<int> shownPositions_;  // what each bike's label shows, parallel to bikesInRace
  std::vector<float> rankedDistances_;  // this frame's distances, kept across frames
  // This frame's live bikes and their index in bikesInRace, kept across frames.
  std::vector<std::pair<bicycle_code*, size_t>> liveBikes_;
  RaceRanking ranking_;
  std::vector<Finish> finishes_;
};

}  // namespace mtb
