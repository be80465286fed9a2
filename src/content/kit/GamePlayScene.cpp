#include "content/kit/GamePlayScene.h"

#include <map>
#include <unordered_set>

#include "camera_hud/BikeCamera.h"
#include "camera_hud/Timer.h"
#include "content/CanvasScaling.h"
#include "content/bike/BikeTemplate.h"
#include "content/KitSoundController.h"
#include "content/kit/FirstRideTutorial.h"
#include "content/kit/KitLevel.h"
#include "content/kit/KitPauseLink.h"
#include "content/replay/GhostSettingToggle.h"
#include "content/replay/KitGhostLink.h"
#include "content/kit/KitWidgets.h"
#include "content/kit/RiderBike.h"
#include "content/kit/RiderRoster.h"
#include "content/kit/StoreTemplate.h"
#include "content/levels/LevelSummaryCache.h"
#include "content/menus/IconSprites.h"
#include "bike/MobileInputController.h"
#include "bike/TouchController.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "kit/Kivo_GameSettings.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_StoreManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/MTBManager.h"
#include "race/Player.h"
#include "screens/UIController.h"

namespace mtb {
namespace {

GamePlayScene::Built& Current() {
  static PerEngine<GamePlayScene::Built> built;
  return *built;
}

// The race of a level is built as the race content builds any race, minus what the gameplay
// scene has once for all levels (camera, HUD, the player's bike and drivers, the race screens).
RaceOptions LevelRaceOptions() {
  RaceOptions options;
  options.player = false;
  options.camera = false;
  options.driverControls = false;
  options.hud = false;
  options.screens = false;
  options.resultScreens = false;
  return options;
}

// Objects without a parent at this moment. BuildLevel compares this set with a later look at the
// registry to learn what a race added.
std::unordered_set<GameObject*> Roots() {
  std::unordered_set<GameObject*> roots;
  for (GameObject* o : ObjectRegistry::Current().objects())
    if (o && !o->transform()->parent()) roots.insert(o);
  return roots;
}

// Below the bike, on the track: the chase view keeps the rider in the middle of the screen and
// the position label and objective banner above it, so this is where nothing else is drawn.
constexpr Vector2 kCountdownPosition{0, -240};  // canvas units from the centre

// The countdown stands all but still while the briefing, a tutorial card or the pause screen
// holds the time (at the pause time scale or below), and its digit would only show through those
// screens: it is hidden until time runs again.
class ShownWhileTimeRuns final : public Behaviour {
 public:
  Ref<GameObject> shown;
  void LateUpdate() override {
    if (GameObject* object = shown) object->SetActive(Time::timeScale() > KivoSettings::GetPauseTimeScale());
  }
};

// The level's countdown gets its own label, which leaves the screen with it after "GO".
void LabelCountdown(Timer& countdown) {
  GameObject* object = countdown.gameObject();
  RectTransform::Of(object);
  auto* canvas = ScaleWithScreen(object->AddComponent<Canvas>());
  canvas->sortingOrder = 2;
  // On a dim badge that keeps it readable on any ground.
  RectTransform* badge = widgets::Panel(object->transform(), "CountBadge", kCountdownPosition, {200, 140});
  widgets::Backdrop(badge, Color(0, 0, 0, 0.35f))->raycastTarget = false;
  Text* label = widgets::Label(badge->transform(), "Count", "", {0, 0}, {200, 140}, 110);
  object->AddComponent<ShownWhileTimeRuns>()->shown = badge->gameObject();
  countdown.timeText = label;
}

// A level as the gameplay scene knows it: its record for the level controller, and the plan of
// its race. Reading and planning every level costs little; only the level played is built.
struct LevelPlan {
  LevelData record;
  std::optional<RacePlan> race;
};

LevelData Record(const KitLevel& kit) {
  LevelData record;
  record.LevelName = kit.name;
  record.LevelBrief = kit.brief;
  record.PrimaryPlayer = PlayerSpawn{kit.primaryRider, nullptr};
  for (const std::string& instruction : kit.objectives) {
    ObjectivesInfo objective;
    objective.Instruction = instruction;
    record.Objectives.push_back(std::move(objective));
  }
  record.EnableTimer = kit.timer;
  record.Minutes = kit.minutes;
  record.Seconds = kit.seconds;
  record.EnableRewards = !kit.rewards.empty();
  record.LevelRewards = kit.rewards;
  return record;
}

// nullopt (logged) for a bad level file. Planned in level order, built or not, so every level
// draws its grid from the engine's random generator as it always has. Of a level that is not
// built only what its record and its grid need is read (its race and level blocks); its course is
// read and checked by the load of the scene that plays it.
std::optional<LevelPlan> PlanLevel(const std::string& file, bool toBuild, std::map<std::string, BikeTuning>& bikes) {
  std::string error;
  std::optional<LevelFile> level =
      LevelFile::Load(file, error, toBuild ? LevelFile::Extent::Course : LevelFile::Extent::Summary);
  std::optional<KitLevel> kit = level ? KitLevel::Read(*level, error) : std::nullopt;
  std::optional<RacePlan> race = kit ? PlanRace(std::move(*level), LevelRaceOptions(), error, &bikes) : std::nullopt;
  if (!race) {
    Log::Error("The gameplay scene leaves out level '" + file + "': " + error);
    return std::nullopt;
  }
  return LevelPlan{Record(*kit), std::move(race)};
}

// The level played, under its own root: the planned race, the riders' start point under a holder
// of its own (the level controller removes the holder once the rider stands there), and the
// level's objects in its record.
BuiltRace BuildLevel(LevelPlan& plan, const std::string& rootName) {
  const std::unordered_set<GameObject*> before = Roots();
  BuiltRace race = BuildRace(std::move(*plan.race), LevelRaceOptions());
  plan.race.reset();
  GameObject* root = GameObject::Create(rootName);
  for (GameObject* o : ObjectRegistry::Current().objects())
    if (o && o != root && !o->transform()->parent() && !before.count(o)) o->transform()->SetParent(root->transform(), true);
  if (race.countdown) LabelCountdown(*race.countdown);
  // The race's screen controller, without screens of its own: the level controller's pause and
  // result screens serve, and KitPauseLink passes the kit's pause and resume on to it.
  auto* screens = GameObject::Create("RaceScreens", root->transform())->AddComponent<UIController>();
  screens->gameManager = race.race;
  screens->setsTimeScale = false;
  screens->backKeyToggles = false;
  race.overlays.ui = screens;

  GameObject* holder = GameObject::Create("Spawn Points", root->transform());
  Transform* start = GameObject::Create("Rider Start", holder->transform())->transform();
  start->SetPositionAndRotation(race.level.startPosition, Quaternion::Euler(0, race.level.startYaw, 0));

  plan.record.mTBManager = race.race;
  plan.record.LevelObject = root;
  plan.record.PrimaryPlayer.SpawnPoint = start;
  return race;
}

// The rider as the gameplay scene holds it: a player's bike with its progress tracker, wired to
// the HUD's speedometer, and its own touch controls under a control group.
// `bikes` holds the tunings read so far, by bike name; several riders share a bike.
void BuildRider(const RiderRoster& roster, const RiderEntry& entry, const BuiltHud& hud, GamePlayScene::Built& built,
                std::vector<PlayerAttributes>& players, std::map<std::string, BikeTuning>& bikes) {
  auto known = bikes.find(entry.bike);
  if (known == bikes.end()) {
    std::string error;
    std::optional<BikeTuning> read = BikeTuning::Load(entry.bike, error);
    if (!read) {
      Log::Error("The gameplay scene leaves out rider '" + entry.name + "': " + error);
      return;
    }
    known = bikes.emplace(entry.bike, std::move(*read)).first;
  }
  const BikeTuning tuning = RiderBike(known->second, roster, entry);
  BuiltBike bike = BuildBike(tuning, BikeRole::Player, "rigid_bike (" + entry.name + ")");
  Player* tracker = AddTracker(bike, &hud);
  BuiltControls controls = BuildDriverControls(bike.hub);
  controls.touch->gameObject()->SetName("PlayerControls (" + entry.name + ")");
  CanvasGroup* group = nullptr;
  if (TouchController* button = controls.touch->SteerLeft)
    if (Transform* canvas = button->transform()->parent()) {
      canvas->gameObject()->SetName("DriveCanvas (" + entry.name + ")");
      group = canvas->gameObject()->AddComponent<CanvasGroup>();
    }
  players.push_back(PlayerAttributes{bike.root, group});
  built.riders.push_back(bike);
  built.trackers.push_back(tracker);
  built.controls.push_back(controls);
  built.riderNames.push_back(entry.name);
}

// Returns the button so that creation and wiring fit in one expression and the result can still be
// kept, as for the default buttons.
Button* Wire(Button* button, Kivo_GameController* controller, void (Kivo_GameController::*action)()) {
  button->onClick().AddPersistentListener(controller, action);
  return button;
}

// A full-screen panel with a dark backdrop and a title. The backdrop keeps its raycast target,
// unlike the small panels that switch it off, so touches do not fall through to what lies below.
RectTransform* Screen(Transform* ui, const std::string& name, const std::string& title) {
  RectTransform* panel = widgets::FullPanel(ui, name);
  widgets::Backdrop(panel, Color(0, 0, 0, 0.65f));
  widgets::Label(panel->transform(), "Title", title, {0, 220}, {800, 80}, 48);
  return panel;
}

// Both volume sliders run in decibels from -60 to 0, so the right end is full level and not an
// amplification.
Slider* VolumeSlider(Transform* parent, const std::string& name, float y) {
  widgets::Label(parent, name + " Label", name, {-220, y}, {200, 40});
  RectTransform* rect = widgets::Panel(parent, name, {80, y}, {360, 30});
  widgets::Backdrop(rect, Color(0.3f, 0.3f, 0.3f, 1));
  auto* slider = rect->gameObject()->AddComponent<Slider>();
  slider->SetMinValue(-60);  // dB: off
  slider->SetMaxValue(0);
  return slider;
}

// The gameplay screen: timer, objective, pause button, and the panels the controller shows.
GamePlayUI BuildInterface(Kivo_GameController* controller) {
  GameObject* canvas = widgets::ScreenCanvas("GamePlayUI", 10);
  Transform* ui = canvas->transform();
  GamePlayUI face;

  RectTransform* timer = widgets::Panel(ui, "GameTimer", {0, 320}, {220, 60});
  widgets::Backdrop(timer, Color(0, 0, 0, 0.4f))->raycastTarget = false;
  face.GameTimer = timer->gameObject();
  face.TimerText = widgets::Label(timer->transform(), "TimerText", "00:00", {0, 0}, {220, 60}, 36);
  RectTransform* objective = widgets::Panel(ui, "ObjectivePanel", {0, 260}, {600, 44});
  widgets::Backdrop(objective, Color(0, 0, 0, 0.3f))->raycastTarget = false;
  face.ObjectiveText = widgets::Label(objective->transform(), "ObjectiveText", "", {0, 0}, {600, 44}, 24);
  Wire(widgets::TextButton(ui, "PauseGame", "II", {580, 320}, {70, 60}), controller, &Kivo_GameController::PauseGame);

  RectTransform* brief = Screen(ui, "LevelBrief", "Briefing");
  face.LevelBrief = brief->gameObject();
  face.BriefingText = widgets::Label(brief->transform(), "BriefingText", "", {0, 40}, {800, 200}, 28);
  Button* start = Wire(widgets::TextButton(brief->transform(), "HideLevelBrief", "Start", {0, -200}), controller, &Kivo_GameController::HideLevelBrief);

  RectTransform* pause = Screen(ui, "PauseScreen", "Paused");
  face.PauseScreen = pause->gameObject();
  Button* resume = Wire(widgets::TextButton(pause->transform(), "ResumeGame", "Resume", {0, 60}), controller, &Kivo_GameController::ResumeGame);
  Wire(widgets::TextButton(pause->transform(), "OpenSettings", "Settings", {0, -20}), controller, &Kivo_GameController::OpenSettings);
  Wire(widgets::TextButton(pause->transform(), "LoadCurrentLevel", "Restart", {0, -100}), controller, &Kivo_GameController::LoadCurrentLevel);
  Wire(widgets::TextButton(pause->transform(), "LoadPreviousLevel", "Menu", {0, -180}), controller, &Kivo_GameController::LoadPreviousLevel);

  RectTransform* settings = Screen(ui, "SettingsScreen", "Settings");
  face.SettingsScreen = settings->gameObject();
  auto* volumes = settings->gameObject()->AddComponent<Kivo_GameSettings>();
  volumes->MusicSlider = VolumeSlider(settings->transform(), "Music", 60);
  volumes->SFXSlider = VolumeSlider(settings->transform(), "Effects", 0);
  volumes->MusicSlider->onValueChanged().AddPersistentListener([volumes = Ref<Kivo_GameSettings>(volumes)](float) {
    if (volumes) volumes->SetMusicVolume();
  });
  volumes->SFXSlider->onValueChanged().AddPersistentListener([volumes = Ref<Kivo_GameSettings>(volumes)](float) {
    if (volumes) volumes->SetSFXVolume();
  });
  auto* ghosts = GhostSettingToggle::Build(settings->transform(), -70);
  Button* save = widgets::TextButton(settings->transform(), "SaveSettings", "Save", {-120, -160});
  // Before the volumes: their save closes the panel.
  save->onClick().AddPersistentListener(ghosts, &GhostSettingToggle::SaveSetting);
  save->onClick().AddPersistentListener(volumes, &Kivo_GameSettings::SaveSettings);
  Wire(save, controller, &Kivo_GameController::CloseSettings);
  Button* discard = widgets::TextButton(settings->transform(), "DiscardSettings", "Discard", {120, -160});
  discard->onClick().AddPersistentListener(ghosts, &GhostSettingToggle::DiscardSetting);
  discard->onClick().AddPersistentListener(volumes, &Kivo_GameSettings::DiscardSettings);
  Wire(discard, controller, &Kivo_GameController::CloseSettings);
  settings->gameObject()->SetActive(false);

  RectTransform* complete = Screen(ui, "LevelComplete", "Level Complete");
  face.LevelComplete = complete->gameObject();
  Button* next = Wire(widgets::TextButton(complete->transform(), "LoadNextLevel", "Next", {220, -250}), controller, &Kivo_GameController::LoadNextLevel);
  Wire(widgets::TextButton(complete->transform(), "LoadCurrentLevel", "Retry", {0, -250}), controller, &Kivo_GameController::LoadCurrentLevel);
  Wire(widgets::TextButton(complete->transform(), "LoadPreviousLevel", "Menu", {-220, -250}), controller, &Kivo_GameController::LoadPreviousLevel);

  RectTransform* failed = Screen(ui, "LevelFailed", "Level Failed");
  face.LevelFailed = failed->gameObject();
  Button* retry = Wire(widgets::TextButton(failed->transform(), "LoadCurrentLevel", "Retry", {110, -250}), controller, &Kivo_GameController::LoadCurrentLevel);
  Wire(widgets::TextButton(failed->transform(), "LoadPreviousLevel", "Menu", {-110, -250}), controller, &Kivo_GameController::LoadPreviousLevel);

  RectTransform* finished = Screen(ui, "GameComplete", "Every level won!");
  face.GameComplete = finished->gameObject();
  Button* proceed = Wire(widgets::TextButton(finished->transform(), "LoadNextLevel", "Continue", {0, -250}), controller, &Kivo_GameController::LoadNextLevel);

  // A controller's A confirms the panel on show (settings first: it opens over the pause screen);
  // with none up it presses nothing, so it never pauses a race by the corner button.
  canvas->GetComponent<Canvas>()->defaultButtons = {start, save, resume, next, retry, proceed};

  // Above the result panels: the reward lines and the reason of a loss.
  RectTransform* rewards = widgets::Panel(ui, "RewardsPanel", {0, 40}, {500, 180});
  widgets::Backdrop(rewards, Color(0.1f, 0.3f, 0.1f, 0.92f))->raycastTarget = false;
  face.RewardsPanel = rewards->gameObject();
  widgets::Label(rewards->transform(), "Title", "Coins earned", {0, 60}, {480, 40}, 28);
  for (int i = 0; i < 3; ++i)
    face.RewardsText.push_back(widgets::Label(rewards->transform(), "Reward " + std::to_string(i + 1), "",
                                              {0, 15.0f - 40.0f * static_cast<float>(i)}, {480, 36}, 28));
  RectTransform* reason = widgets::Panel(ui, "ReasonPanel", {0, 40}, {700, 120});
  widgets::Backdrop(reason, Color(0.35f, 0.05f, 0.05f, 0.92f))->raycastTarget = false;
  face.ReasonPanel = reason->gameObject();
  face.ReasonIcon = widgets::Backdrop(widgets::Panel(reason->transform(), "ReasonIcon", {-300, 0}, {80, 80}), Color::white);
  face.ReasonText = widgets::Label(reason->transform(), "ReasonText", "", {50, 0}, {580, 100}, 26);
  return face;
}

}  // namespace

// Returns a reference to the one record, not a copy: a caller that keeps it sees it emptied and
// filled again by the next Build.
const GamePlayScene::Built& GamePlayScene::Last() { return Current(); }

void GamePlayScene::Build() {
  Built& built = Current();
  built = Built{};
  std::string error;
  std::optional<GameplaySettings> settings = GameplaySettings::Load(error);
  if (!settings) {
    Log::Error("The gameplay scene has no levels: " + error);
    settings = GameplaySettings{};
  }
  std::optional<RiderRoster> roster = RiderRoster::Load(error);
  if (!roster) Log::Error("The gameplay scene has no riders: " + error);

  // The first ride's tutorial decides, before the controller counts level 1's objectives, whether
  // it is one of them.
  FirstRideTutorial* firstRide = FirstRideTutorial::CreateGate();
  // The level controller wakes next: it hides every level and every rider but the ones played
  // before their own components wake.
  GameObject* holder = GameObject::Create("GameController");
  holder->SetTag("GameController");
  auto* controller = holder->AddComponent<Kivo_GameController>();
  built.controller = controller;

  if (const Prefab* sound = Resources::LoadPrefab(KitSoundController::kTemplatePath)) Object::Instantiate(*sound);
  if (const Prefab* store = Resources::LoadPrefab(StoreTemplate::kTemplatePath)) Object::Instantiate(*store);

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Camera>();
  cameraObject->AddComponent<BikeCamera>()->lineOfSightMask = ChaseSightMask();

  // Only the level played is built (terrain, course, race, rivals); every other level is a
  // record of what the game shows of it (its name, briefing, objectives, clock and rewards). A
  // different level is another load of the scene: the level controller's next, retry and menu
  // buttons all load one.
  controller->ModeType = GameMode::LevelMode;
  controller->StartLevel = 1;
  const bool survival = controller->ModeToPlay() == GameMode::SurvivalMode;
  const int played = survival ? 0 : controller->LevelToPlay();
  std::map<std::string, BikeTuning> bikes;  // read once for all the levels' rivals
  std::optional<LevelSummaryCache> summaries(std::in_place);  // of the levels not played
  for (size_t n = 0; n < settings->levels.size(); ++n) {
    const std::string rootName = "Level " + std::to_string(n + 1);
    const bool toBuild = static_cast<int>(n) + 1 == played;
    std::optional<LevelPlan> level = PlanLevel(settings->levels[n], toBuild, bikes);
    built.levels.emplace_back();
    if (!level) {
      // The level keeps its number, so the ones after it stay where level selection shows them;
      // selection keeps it locked, and a race asked for it says it was left out.
      LevelData refused;
      refused.LevelName = "(left out: " + settings->levels[n] + ")";
      refused.LevelObject = GameObject::Create(rootName);
      refused.PrimaryPlayer = PlayerSpawn{0, nullptr};
      controller->Levels.push_back(refused);
      continue;
    }
    if (toBuild) built.levels.back() = BuildLevel(*level, rootName);
    controller->Levels.push_back(std::move(level->record));
  }
  if (!settings->survival.empty())
    if (std::optional<LevelPlan> level = PlanLevel(settings->survival, survival, bikes)) {
      if (survival) built.survival = BuildLevel(*level, "Survival Level");
      controller->SurvivalLevel = std::move(level->record);
    }
  summaries.reset();

  // One HUD for whichever level is played; each level counts down on its own label.
  built.hud = BuildRaceHud(0, nullptr);
  if (Timer* unused = built.hud.countdown) {
    unused->SetEnabled(false);
    unused->gameObject()->SetActive(false);
  }

  std::vector<PlayerAttributes> players;
  if (roster)
    for (const RiderEntry& entry : roster->riders) BuildRider(*roster, entry, built.hud, built, players, bikes);

  controller->Interface = BuildInterface(controller);
  // Level 1's tutorial comes with level 1: built when level 1 is.
  if (!built.levels.empty() && built.levels.front().race) {
    std::vector<MobileInputController*> touch;
    for (const BuiltControls& controls : built.controls) touch.push_back(controls.touch);
    firstRide->Build(controller, controller->Levels.front().LevelObject, touch);
  }
  Sprite* flag = settings->reasons.empty() ? nullptr : icon_sprites::FinishFlag();
  for (const std::string& text : settings->reasons) controller->Reasons.push_back(GameOverReason{flag, text});
  controller->Players = players;
  controller->PreviousScene = Scenes::MainMenu;
  controller->NextScene = Scenes::GamePlay;
  controller->EnableLoadingScreen = true;
  controller->DeactivateOnStart = true;
  controller->EnableBriefing = settings->briefing;
  controller->EnableSurvivalBriefing = settings->survivalBriefing;
  controller->EnableReason = !settings->reasons.empty();
  controller->GameWinDelay = settings->gameWinDelay;
  controller->GameLooseDelay = settings->gameLooseDelay;
  controller->RateCounter = settings->rateCounter;
  holder->AddComponent<KitPauseLink>()->controller = controller;
  holder->AddComponent<KitGhostLink>();
}

// Gives the race now being played as one complete record, or nullopt with a message in `error`.
// The levels were built without player, HUD or controls, so those are added from the lists of
// riders.
std::optional<BuiltRace> GamePlayScene::PlayedRace(std::string& error) {
  const Built& built = Current();
  Kivo_GameController* controller = built.controller;
  if (!controller) {
    error = "no gameplay scene is loaded";
    return std::nullopt;
  }
  const bool survival = controller->IsSurvivalMode();
  const int level = controller->currentLevel;
  const BuiltRace* race = nullptr;
  if (survival && built.survival) race = &*built.survival;
  // Level numbers start at 1, so level 3 is entry 2. The range test comes before the index is
  // formed; a number outside it leaves `race` null and ends in the error below.
  if (!survival && level >= 1 && level <= static_cast<int>(built.levels.size()))
    race = &built.levels[static_cast<size_t>(level - 1)];
  // Two cases end here besides a missing entry: the blank race of a level left out, and a race
  // whose manager no longer exists. The Ref is there for the second, as the stored pointer alone
  // does not show it.
  if (!race || !Ref<MTBManager>(race->race)) {
    error = survival ? "the gameplay scene has no survival level" : "the gameplay scene has no level " + std::to_string(level);
    return std::nullopt;
  }
  const int rider = controller->currentPlayer;
  // The number has to be in range and the controller's main player has to be that very bike. The
  // second test catches the time when a rider is chosen but another object, or none, stands as the
  // player.
  if (rider < 1 || rider > static_cast<int>(built.riders.size()) ||
      controller->MainPlayer.Get() != built.riders[static_cast<size_t>(rider - 1)].root) {
    error = "rider " + std::to_string(rider) + " is not riding the level";
    return std::nullopt;
  }
  // Works on a copy, so the stored level stays free of a rider and the next call can join it with
  // a different one.
  BuiltRace played = *race;
  const size_t k = static_cast<size_t>(rider - 1);
  played.player = built.riders[k];
  played.tracker = built.trackers[k];
  played.controls = built.controls[k];
  played.playerName = built.riderNames[k];
  played.hud = built.hud;
  return played;
}

// Only the recipe is registered; Build runs when the scene manager loads the scene, again for each
// load.
void GamePlayScene::Register() { SceneManager::Register(kSceneName, [] { Build(); }); }

}  // namespace mtb
