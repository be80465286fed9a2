/*
 * Builds a small gameplay scene in memory and hands back its controller. Build() passes each
 * recipe in `levels` through BuildLevel, which makes the objects, returns the record the
 * controller works from and keeps raw pointers to the same objects in a BuiltLevel, so a test can
 * look at what the controller did to them. Interface, riders and records are assigned while a
 * BuildBatch is open, and the `author` hook runs after them. Tests then move game time on with
 * GameSeconds and read the results through the small accessors.
 */
#include "LevelSceneFixture.h"

#include "KitFixtures.h"
#include "bike/bicycle_code.h"
#include "kit/Kivo_SaveSystem.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/CanvasGroup.h"
#include "race/MTBManager.h"
#include "race/Player.h"

namespace mtb::test {
namespace {

// A level root with its stub race, spawn holder, item and markers, and its record.
LevelData BuildLevel(const std::string& name, const LevelRecipe& recipe, const Vector3& start,
                     BuiltLevel& out) {
  LevelData level;
  out.root = GameObject::Create(name);
  GameObject* raceObject = GameObject::Create("Race", out.root->transform());
  out.race = raceObject->AddComponent<MTBManager>();
  out.race->SetEnabled(false);  // a stub: the race never runs in these tests
  out.race->path = GameObject::Create("Course", out.root->transform())->transform();
  out.spawnHolder = GameObject::Create("Spawns", out.root->transform());
  out.spawn = GameObject::Create("Primary", out.spawnHolder->transform())->transform();
  out.spawn->SetPosition(start);
  out.spawn->SetRotation(Quaternion::Euler(0, 90, 0));
  out.item = GameObject::Create("Crate", out.root->transform());
  // The item's spawn point sits 10 units along z from the rider's: level 1 starts at (100, 0, 5),
  // so its crate belongs at (100, 0, 15).
  Transform* itemSpawn = GameObject::Create("Crate Spawn", out.spawnHolder->transform())->transform();
  itemSpawn->SetPosition(start + Vector3(0, 0, 10));

  level.mTBManager = out.race;
  level.LevelName = name;
  level.LevelObject = out.root;
  level.LevelBrief = "Brief of " + name;
  level.PrimaryPlayer = PlayerSpawn{recipe.primaryRider, out.spawn};
  level.Items = {ItemSpawner{out.item, itemSpawn}};
  // Counting from 1 matches the names, so markers[0] is "Marker 1" and belongs to Objectives[0].
  // With zero objectives both lists stay empty.
  for (int k = 1; k <= recipe.objectives; ++k) {
    GameObject* marker = GameObject::Create("Marker " + std::to_string(k), out.root->transform());
    out.markers.push_back(marker);
    ObjectivesInfo objective;
    objective.Instruction = name + " objective " + std::to_string(k);
    objective.ObjectiveMarker = marker;
    level.Objectives.push_back(std::move(objective));
  }
  level.EnableTimer = recipe.timer;
  level.Minutes = recipe.minutes;
  level.Seconds = recipe.seconds;
  level.EnableRewards = !recipe.rewards.empty();
  level.LevelRewards = recipe.rewards;
  return level;
}

}  // namespace

RewardData CoinsLine(int amount) {
  RewardData line;
  line.RewardType = CurrencyTypes::Coins;
  line.RewardConditions = {RewardInfo{{0, 100}, amount}};
  return line;
}

void LevelSceneTest::SetUp() {
  EngineTest::SetUp();
  RegisterStubScenes();
}

Kivo_GameController& LevelSceneTest::Build() {
  BuildBatch batch;  // fields first, then Awake, as the scene builder does
  if (withSound) AddSoundController();

  GameObject* canvas = AddCanvas();
  Transform* ui = canvas->transform();
  // Gathered in a local first, because the controller is created after the panels and riders it
  // refers to.
  GamePlayUI face;
  face.PauseScreen = AddPanel(ui, "PauseScreen");
  face.LevelBrief = AddPanel(ui, "LevelBrief");
  face.BriefingText = AddText(face.LevelBrief->transform(), "BriefingText");
  face.SettingsScreen = AddPanel(ui, "SettingsScreen");
  face.SettingsScreen->SetActive(false);
  face.LevelComplete = AddPanel(ui, "LevelComplete");
  face.LevelFailed = AddPanel(ui, "LevelFailed");
  face.GameComplete = AddPanel(ui, "GameComplete");
  face.RewardsPanel = AddPanel(ui, "RewardsPanel");
  for (int i = 0; i < 3; ++i) face.RewardsText.push_back(AddText(face.RewardsPanel->transform(), "Reward " + std::to_string(i)));
  face.ReasonPanel = AddPanel(ui, "ReasonPanel");
  face.ReasonIcon = face.ReasonPanel->AddComponent<Image>();
  face.ReasonText = AddText(face.ReasonPanel->transform(), "ReasonText");
  face.GameTimer = AddPanel(ui, "GameTimer");
  face.TimerText = AddText(face.GameTimer->transform(), "TimerText");
  GameObject* objectivePanel = AddPanel(ui, "ObjectivePanel");
  face.ObjectiveText = AddText(objectivePanel->transform(), "ObjectiveText");

  // Emptied so that after another Build() the accessors, which map number n to index n - 1, find
  // the new riders and not the earlier ones.
  riders.clear();
  controls.clear();
  std::vector<PlayerAttributes> players;
  for (int n = 1; n <= 3; ++n) {
    GameObject* rider = GameObject::Create("Rider " + std::to_string(n));
    rider->AddComponent<bicycle_code>()->SetEnabled(false);  // the bike never rides here
    rider->AddComponent<Player>();
    auto* group = AddPanel(ui, "Controls " + std::to_string(n))->AddComponent<CanvasGroup>();
    riders.push_back(rider);
    controls.push_back(group);
    players.push_back(PlayerAttributes{rider, group});
  }

  // Sized before the loop, so the reference to built[i] passed to BuildLevel stays valid, and
  // filled with fresh entries, so each marker list starts empty.
  built.assign(levels.size(), BuiltLevel{});
  std::vector<LevelData> records;
  // Levels stand 100 units apart on x: the second starts at (200, 0, 5). A rider's position
  // therefore tells which level placed it, and survival lies apart at x = -100.
  for (size_t i = 0; i < levels.size(); ++i)
    records.push_back(BuildLevel("Level " + std::to_string(i + 1), levels[i],
                                 Vector3(100.0f * static_cast<float>(i + 1), 0, 5), built[i]));
  LevelData survivalRecord;
  if (survival) survivalRecord = BuildLevel("Survival", *survival, Vector3(-100, 0, 0), builtSurvival);

  GameObject* holder = GameObject::Create("GameController");
  holder->SetTag("GameController");
  controller = holder->AddComponent<Kivo_GameController>();
  controller->Interface = face;
  controller->Players = players;
  controller->Levels = records;
  controller->SurvivalLevel = survivalRecord;
  controller->PreviousScene = Scenes::LevelSelection;
  controller->NextScene = Scenes::GamePlay;
  controller->Reasons = {GameOverReason{nullptr, "Time is up"}, GameOverReason{nullptr, "You crashed"}};
  // Runs after the defaults and inside the batch, so a test can override any of them before Awake
  // sees the fields.
  if (author) author(*controller);
  return *controller;
}

bicycle_code* LevelSceneTest::BikeOf(int number) const { return Rider(number)->GetComponent<bicycle_code>(); }

// An unset reference gives a readable mismatch in the test's output instead of a null access.
std::string LevelSceneTest::Label(const Ref<Text>& text) const { return text ? text->text() : "<none>"; }

void LevelSceneTest::GameSeconds(float seconds) {
  // The small slack absorbs rounding in the summed steps. One second is 50 frames of 0.02; a sum
  // that ends a hair below 1 would otherwise cost a 51st frame. Time moves in whole frames, so
  // 0.03 s takes two, and 0 s runs none.
  const double end = Time::timeAsDouble() + seconds - 1e-6;
  while (Time::timeAsDouble() < end) Frames(1, 0.02f);
}

std::string LevelSceneTest::SaveFileText() const {
  return FileIO::Read(Kivo_SaveSystem::GetSavePath()).value_or("");
}

}  // namespace mtb::test
