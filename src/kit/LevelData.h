#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/RewardData.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiEvent.h"

namespace mtb {

class GameObject;
class MTBManager;
class Transform;

// Where a rider starts a level: PlayerIndex is the 0-based index into the controller's Players.
struct PlayerSpawn {
  int32_t PlayerIndex = 0;
  Ref<Transform> SpawnPoint;
};

// An object of the level moved to its spawn point when the level is set up.
struct ItemSpawner {
  Ref<GameObject> Item;
  Ref<Transform> SpawnPoint;
};

// One objective of a level, in the order they are played.
struct ObjectivesInfo {
  std::string Instruction;        // shown while the objective is active
  Ref<GameObject> ObjectiveMarker;  // optional: shown while the objective is active
  UiEvent<> OnObjectiveComplete;  // optional scene wiring, run when the objective is counted
};

// One level of the gameplay scene: its root object with the course, race manager, spawns, items
// and objectives, its time limit and its reward table. Levels are authored side by side; the
// level controller keeps the one played and destroys the others.
struct LevelData {
  Ref<MTBManager> mTBManager;  // the level's race
  std::string LevelName;
  Ref<GameObject> LevelObject;
  std::string LevelBrief;  // briefing text
  PlayerSpawn PrimaryPlayer;
  bool EnableSecondaryPlayers = false;
  std::vector<PlayerSpawn> SecondaryPlayers;
  std::vector<ItemSpawner> Items;
  std::vector<ObjectivesInfo> Objectives;
  bool EnableTimer = false;
  int32_t Minutes = 0;  // the time limit
  int32_t Seconds = 0;
  bool EnableRewards = false;
  std::vector<RewardData> LevelRewards;  // line i shows in the rewards panel's label i

  const std::string& GetLevelName() const { return LevelName; }
  bool IsSecondaryPlayersEnabled() const { return EnableSecondaryPlayers; }
  bool IsTimerEnabled() const { return EnableTimer; }
  bool IsRewardsEnabled() const { return EnableRewards; }
  int32_t TimeLimitSeconds() const { return Minutes * 60 + Seconds; }
};

}  // namespace mtb
