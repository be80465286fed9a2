#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/Kivo_GameController.h"
#include "support/EngineTest.h"

namespace mtb {
class CanvasGroup;
class MTBManager;
class Text;
class bicycle_code;
}  // namespace mtb

namespace mtb::test {

// What one level of the test gameplay scene holds.
struct LevelRecipe {
  int objectives = 1;
  bool timer = false;
  int minutes = 0;
  int seconds = 0;
  std::vector<RewardData> rewards;  // rewards are on when there are lines
  int primaryRider = 0;             // 0-based

  LevelRecipe& Objectives(int count) { objectives = count; return *this; }
  LevelRecipe& Timer(int m, int s) { timer = true; minutes = m; seconds = s; return *this; }
  LevelRecipe& Rewards(std::vector<RewardData> lines) { rewards = std::move(lines); return *this; }
  LevelRecipe& Rider(int index) { primaryRider = index; return *this; }
};

// What Build() made of one level.
struct BuiltLevel {
  GameObject* root = nullptr;
  MTBManager* race = nullptr;
  GameObject* spawnHolder = nullptr;
  Transform* spawn = nullptr;
  GameObject* item = nullptr;
  std::vector<GameObject*> markers;
};

// A gameplay scene reduced to what the level controller works with: levels side by side, each a
// root with a stub race (a race manager that never runs, over an empty course), a spawn-point
// holder, an item and objective markers; three riders whose bikes never run, each with its
// control group; and the gameplay interface. Set the game manager's fields, `levels`,
// `survival` and `author` first, then Build().
class LevelSceneTest : public EngineTest {
 protected:
  void SetUp() override;
  Kivo_GameController& Build();

  GameObject* Rider(int number) const { return riders[static_cast<size_t>(number - 1)]; }
  bicycle_code* BikeOf(int number) const;
  CanvasGroup* ControlsOf(int number) const { return controls[static_cast<size_t>(number - 1)]; }
  bool Shown(const Ref<GameObject>& panel) const { return panel && panel->activeInHierarchy(); }
  std::string Label(const Ref<Text>& text) const;
  // Runs frames of 1/50 s until `seconds` of game time have passed.
  void GameSeconds(float seconds);
  // The save file as written, or "" when there is none.
  std::string SaveFileText() const;

  std::vector<LevelRecipe> levels{LevelRecipe{}, LevelRecipe{}, LevelRecipe{}};
  std::optional<LevelRecipe> survival;
  bool withSound = false;
  std::function<void(Kivo_GameController&)> author;  // last authoring before the scene wakes

  Kivo_GameController* controller = nullptr;
  std::vector<BuiltLevel> built;
  BuiltLevel builtSurvival;
  std::vector<GameObject*> riders;
  std::vector<CanvasGroup*> controls;
};

// One reward line paying `amount` coins whatever the time left.
RewardData CoinsLine(int amount);

}  // namespace mtb::test
