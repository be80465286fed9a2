// Level setup, objectives, timer and riders of the level controller. Outcome, rewards, the
// in-level buttons and leaving the scene are in Kivo_GameControllerOutcome.cpp.
#include "kit/Kivo_GameController.h"

#include <cstdlib>
#include <string>

#include "bike/bicycle_code.h"
#include "crosspromo/EnumNames.h"
#include "kit/GameManager.h"
#include "ads/AdsManager.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SFXController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "race/MTBManager.h"
#include "race/Player.h"

namespace mtb {
namespace {

// An empty reference is skipped, so objects left unassigned in the scene need no test at the call
// sites.
void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object) o->SetActive(active);
}

// Hides controls by making them transparent and unresponsive rather than inactive. Raycast
// blocking has to go off along with the alpha, or the invisible group would still catch touches
// meant for what lies under it.
void SetControls(const Ref<CanvasGroup>& controls, bool on) {
  CanvasGroup* group = controls;
  if (!group) return;
  group->SetAlpha(on ? 1.0f : 0.0f);
  group->SetInteractable(on);
  group->SetBlocksRaycasts(on);
}

void SetText(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label) t->SetText(text);
}

// Placing copies the point's world position, then its world rotation.
void PlaceAt(GameObject* object, const Ref<Transform>& point) {
  Transform* spawn = point;
  // Both ends are needed; without a spawn point the object stays where it was.
  if (!object || !spawn) return;
  object->transform()->SetPosition(spawn->position());
  object->transform()->SetRotation(spawn->rotation());
}

void PlaceItems(const LevelData& level) {
  for (const ItemSpawner& item : level.Items) PlaceAt(item.Item, item.SpawnPoint);
}

// The value is widened to 64 bits before abs, because the smallest int32_t has no positive
// counterpart in 32. The sign goes before the padding: 7 gives 07, -5 gives -05, and 125 keeps its
// three digits.
std::string TwoDigits(int32_t value) {
  const std::string digits = std::to_string(std::abs(static_cast<int64_t>(value)));
  return (value < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}

}  // namespace

// Minutes are not carried into hours, so 75 minutes and 3 seconds reads 75:03.
std::string Kivo_GameController::FormatTime(int32_t minutes, int32_t seconds) {
  return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

// --- start-up -----------------------------------------------------------------------------------

void Kivo_GameController::Awake() {
  GameManager& manager = GameManager::Instance();
  // The handler has to be in place before InitializeGame, which raises the notification; the level
  // is set up inside that call. The placements are fetched after it, so the setup steps cannot
  // rely on them.
  manager.OnGameInitialized.Add(this, &Kivo_GameController::InitializeController);
  manager.InitializeGame();
  pausePlacement = KivoSettings::GetPlacementByName(PlacementNames::PauseScreen);
  levelCompletePlacement = KivoSettings::GetPlacementByName(PlacementNames::LevelComplete);
  levelFailedPlacement = KivoSettings::GetPlacementByName(PlacementNames::LevelFailed);
}

void Kivo_GameController::InitializeController() {
  GameManager& manager = GameManager::Instance();
  // InitializeGame raises the notification on every call, so a handler left in the list could set
  // up this level again.
  manager.OnGameInitialized.Remove(this, &Kivo_GameController::InitializeController);
  manager.InitializeGC();
  // A gameplay scene started directly plays in its own mode. The mode is settled before the
  // riders are spawned, so that a survival level started directly places its rider at the
  // survival level's start, not at a regular level's.
  manager.CurrentGameMode = ModeToPlay();
  // The order of these steps matters. InitializeLevel chooses currentLevel and currentPlayer,
  // InitializePlayers hides the riders' controls and may switch the riders off, and SpawnPlayers
  // then places and switches on the chosen one; swapping the last two would hide it again.
  // Spawning must also come before activation, because ActivateCurrentLevel destroys the holders
  // of the spawn points.
  ReportMissingInterface();
  InitializeScene();
  InitializeLevel();
  InitializePlayers();
  SpawnPlayers();
  if (manager.CurrentGameMode == GameMode::SurvivalMode) {
    ActivateSurvivalMode();
  } else if (manager.CurrentGameMode == GameMode::LevelMode) {
    SetupCurrentLevel();
    ActivateCurrentLevel();
  }
  AdsManager::LevelStartEvent(currentLevel);
}

// When the gameplay scene itself was the start, no earlier scene has chosen a mode, so the one set
// on this controller is used.
GameMode Kivo_GameController::ModeToPlay() const {
  const GameManager& manager = GameManager::Instance();
  return manager.SessionStartScene == Scenes::GamePlay ? ModeType : manager.CurrentGameMode;
}

// Follows the same rule as ModeToPlay. InitializeLevel afterwards stores the result in StartLevel.
int32_t Kivo_GameController::LevelToPlay() const {
  const GameManager& manager = GameManager::Instance();
  return manager.SessionStartScene == Scenes::GamePlay ? StartLevel : manager.CurrentLevel;
}

void Kivo_GameController::Start() {
  Application::SetTargetFrameRate(60);
  if (GameManager::IsSFXControllerAvailable()) Kivo_SFXController::Instance()->PlayMusicLoop(SoundType::MenusMusic);
  AdsManager::SceneLoadEvent(EnumName(CurrentScene));
}

// Gathers the empty references into one message and lets setup go on, since the helpers that write
// to the interface skip what is missing.
void Kivo_GameController::ReportMissingInterface() const {
  const std::pair<const char*, bool> parts[] = {
      {"PauseScreen", Interface.PauseScreen},     {"LevelBrief", Interface.LevelBrief},
      {"SettingsScreen", Interface.SettingsScreen}, {"LevelComplete", Interface.LevelComplete},
      {"LevelFailed", Interface.LevelFailed},     {"GameComplete", Interface.GameComplete},
      {"RewardsPanel", Interface.RewardsPanel},   {"ReasonPanel", Interface.ReasonPanel},
      {"GameTimer", Interface.GameTimer},         {"TimerText", Interface.TimerText},
      {"BriefingText", Interface.BriefingText},   {"ObjectiveText", Interface.ObjectiveText}};
  std::string missing;
  for (const auto& [name, present] : parts)
    if (!present) missing += (missing.empty() ? "" : ", ") + std::string(name);
  if (!missing.empty())
    Log::Error("Kivo_GameController: the gameplay interface lacks " + missing + "; those parts are not shown");
}

// currentLevel counts from 1 and the list from 0, so level 3 is Levels[2]. A level out of range
// gives nullptr, which callers must test; it is logged once, however many steps ask. An empty list
// is not logged here, because InitializeLevel reports it.
LevelData* Kivo_GameController::RegularLevel() {
  if (currentLevel >= 1 && currentLevel <= static_cast<int32_t>(Levels.size()))
    return &Levels[static_cast<size_t>(currentLevel - 1)];
  if (!levelMissingReported_ && !Levels.empty()) {
    levelMissingReported_ = true;
    Log::Error("Kivo_GameController: level " + std::to_string(currentLevel) + " does not exist (the scene has " +
               std::to_string(Levels.size()) + " levels); nothing of it is set up");
  }
  return nullptr;
}

// The result depends on CurrentGameMode, and outside survival mode on currentLevel too, so both
// must be settled before the first call. In survival mode it is never null.
LevelData* Kivo_GameController::PlayedLevel() {
  if (GameManager::Instance().CurrentGameMode == GameMode::SurvivalMode) return &SurvivalLevel;
  return RegularLevel();
}

// --- B to H: scene, level, riders -----------------------------------------------------------------

void Kivo_GameController::InitializeScene() {
  // Time scale, audio pause and game state live outside this scene and may still hold what an
  // earlier level left: the slow pause scale, or GameLoose, which would keep GameTimer from
  // counting down.
  Time::SetTimeScale(KivoSettings::GetDefaultTimeScale());
  AdsManager::HideBanner();
  GameManager::Instance().CurrentGameState = GameState::None;
  CurrentScene = Scenes::GamePlay;
  PlayableLevels = KivoSettings::GetPlayableLevels();
  AudioListener::SetPause(false);
  // These panels start hidden whatever the scene was saved with; StartTimer brings GameTimer back
  // and ShowBriefing brings LevelBrief back.
  for (const Ref<GameObject>* panel : {&Interface.PauseScreen, &Interface.LevelBrief, &Interface.LevelFailed,
                                       &Interface.LevelComplete, &Interface.GameComplete, &Interface.RewardsPanel,
                                       &Interface.GameTimer, &Interface.ReasonPanel})
    SetActive(*panel, false);
}

void Kivo_GameController::InitializeLevel() {
  DebugStartPlayer = false;
  // With no regular levels the method stops here, and currentLevel and currentPlayer keep the
  // values they had.
  if (Levels.empty()) {
    Log::Error("You have not defined any levels in the editor!");
    return;
  }
  for (const LevelData& level : Levels) SetActive(level.LevelObject, false);
  SetActive(SurvivalLevel.LevelObject, false);

  GameManager& manager = GameManager::Instance();
  // PlayerIndex counts from 0 and currentPlayer from 1, so index 2 means rider 3. The lambda finds
  // the level through currentLevel and is therefore called only after that is assigned below. If
  // the level does not exist, rider 1 is taken.
  const auto primaryRider = [this] {
    const LevelData* level = PlayedLevel();
    return level ? level->PrimaryPlayer.PlayerIndex + 1 : 1;
  };
  currentLevel = LevelToPlay();
  // From player selection the chosen rider rides; from anywhere else the level's own.
  currentPlayer = manager.SessionStartScene == Scenes::PlayerSelection ? manager.CurrentPlayer : primaryRider();
  manager.CurrentLevel = currentLevel;
  StartLevel = currentLevel;
  StartPlayer = currentPlayer;
}

void Kivo_GameController::InitializePlayers() {
  if (Players.empty()) {
    Log::Error("No Players have been assigned in the inspector !");
    return;
  }
  for (const PlayerAttributes& rider : Players) {
    // With DeactivateOnStart off the riders stay as they are, yet their controls are still hidden
    // until SwitchControls shows one set.
    if (DeactivateOnStart) SetActive(rider.PlayerObject, false);
    SetControls(rider.PlayerControls, false);
  }
}

void Kivo_GameController::SpawnPlayers() {
  if (Players.empty()) return;
  const int32_t riders = static_cast<int32_t>(Players.size());
  if (currentPlayer > riders || currentPlayer < 1) {
    Log::Error("Player->" + std::to_string(currentPlayer) + " has not been assigned in the inspector !");
    return;
  }
  LevelData* level = PlayedLevel();
  if (!level) return;
  const int32_t primary = level->PrimaryPlayer.PlayerIndex;
  // The level's primary index only has to be valid; the rider placed at the primary spawn point is
  // currentPlayer. With primary index 0 and rider 3 chosen in player selection, Players[2] starts
  // there.
  if (primary >= 0 && primary < riders) {
    PlaceAt(Players[static_cast<size_t>(currentPlayer - 1)].PlayerObject, level->PrimaryPlayer.SpawnPoint);
    SwitchPlayer(currentPlayer, true);
  }
  if (!level->EnableSecondaryPlayers) return;
  if (level->SecondaryPlayers.empty()) {
    Log::Warning("You have not specified any secondary players for Level->" + std::to_string(currentLevel));
    return;
  }
  // A bad entry is logged and skipped without affecting the rest. Secondary riders are only moved
  // to their points; whether they are active stays as InitializePlayers left it.
  for (const PlayerSpawn& spawn : level->SecondaryPlayers) {
    const int32_t i = spawn.PlayerIndex;
    if (i == primary) {
      Log::Error("Secondary player at Index->" + std::to_string(i) + " already specified as primary !");
    } else if (i < 0 || i >= riders) {
      Log::Error("Player at Index->" + std::to_string(i) + " has not been assigned in the inspector !");
    } else {
      PlaceAt(Players[static_cast<size_t>(i)].PlayerObject, spawn.SpawnPoint);
    }
  }
}

// Prepares the level before its root is switched on. Missing objectives, instructions or rewards
// are logged but do not stop it.
void Kivo_GameController::SetupCurrentLevel() {
  LevelData* level = RegularLevel();
  if (!level) return;
  if (level->Objectives.empty()) {
    Log::Error("No Objectives have been defined in the inspector !");
  } else {
    for (size_t k = 0; k < level->Objectives.size(); ++k) {
      const ObjectivesInfo& objective = level->Objectives[k];
      // Markers start hidden because ActivateObjective shows them one at a time.
      SetActive(objective.ObjectiveMarker, false);
      if (objective.Instruction.empty())
        Log::Warning("Please write insctruction for Level->" + std::to_string(currentLevel) + " Objective->" +
                     std::to_string(k + 1) + " in the inspector !");
    }
  }
  PlaceItems(*level);
  if (level->EnableRewards && level->LevelRewards.empty()) Log::Error("No Rewards have been defined in the inspector !");
}

void Kivo_GameController::ActivateCurrentLevel() {
  // Null when the chosen level does not exist; then no entry matches by address below and the
  // roots of all levels are destroyed.
  LevelData* played = RegularLevel();
  for (size_t n = 0; n < Levels.size(); ++n) {
    LevelData& level = Levels[n];
    if (&level == played) SetActive(level.LevelObject, true);
    else if (GameObject* root = level.LevelObject) Object::Destroy(root);
    // The spawn points' holder goes: the riders stand where they start. A spawn point authored
    // straight under the level root would take the level with it, so that is refused.
    Transform* spawn = level.PrimaryPlayer.SpawnPoint;
    Transform* holder = spawn ? spawn->parent() : nullptr;
    GameObject* root = level.LevelObject;
    if (!holder) continue;
    // The first test catches a point placed directly under the root, the second a holder that
    // itself contains the root. In a layout of root, Spawns, Point the holder is Spawns: neither
    // test matches and it is destroyed.
    if (root && (holder == root->transform() || root->transform()->IsChildOf(holder))) {
      Log::Error("Kivo_GameController: the spawn point of level " + std::to_string(n + 1) +
                 " sits directly under the level; its holder is kept");
      continue;
    }
    Object::Destroy(holder->gameObject());
  }
  if (!played) return;

  // GameTimer tests the count in GameManager and runs down LevelTime, so both are set before
  // StartTimer, whose first tick is due without delay.
  TotalObjectives = RemainingObjectives = static_cast<int32_t>(played->Objectives.size());
  CompletedObjectives = 0;
  GameManager::Instance().Objectives = TotalObjectives;
  LevelTime = played->TimeLimitSeconds();
  StartTimer(*played);
  if (!played->Objectives.empty()) ActivateObjective();
}

void Kivo_GameController::StartTimer(const LevelData& level) {
  if (!level.EnableTimer) {
    SetActive(Interface.GameTimer, false);
    return;
  }
  SetActive(Interface.GameTimer, true);
  // These two give only the first reading on the label; the countdown runs on LevelTime, from
  // which GameTimer recomputes them.
  minutes = level.Minutes;
  seconds = level.Seconds;
  currentTime = FormatTime(minutes, seconds);
  SetText(Interface.TimerText, currentTime);
  InvokeRepeating(&Kivo_GameController::GameTimer, 0.0f, 1.0f);
}

void Kivo_GameController::ActivateSurvivalMode() {
  EnableReason = false;
  // This mode does not call ActivateObjective, so no instruction would be written here; the panel
  // around the label is hidden with it.
  if (Text* objective = Interface.ObjectiveText)
    if (Transform* panel = objective->transform()->parent()) panel->gameObject()->SetActive(false);

  // A survival level needs at least one objective entry: running out of time is what reports it
  // complete, and with a count of 0 GameTimer neither counts down nor reports.
  TotalObjectives = RemainingObjectives = static_cast<int32_t>(SurvivalLevel.Objectives.size());
  CompletedObjectives = 0;
  GameManager::Instance().Objectives = TotalObjectives;
  LevelTime = SurvivalLevel.TimeLimitSeconds();
  StartTimer(SurvivalLevel);

  // The regular levels can go, as SpawnPlayers has already placed the rider at the survival
  // level's own point.
  for (const LevelData& level : Levels)
    if (GameObject* root = level.LevelObject) Object::Destroy(root);
  SetActive(SurvivalLevel.LevelObject, true);
  PlaceItems(SurvivalLevel);
  // Asked for here because in level mode the briefing comes from ObjectiveInstruction, which this
  // path does not call.
  if (EnableSurvivalBriefing) ShowBriefing(SurvivalLevel.LevelBrief);
}

// Has to run after InitializeScene, which hides this panel and restores the normal time scale.
// GameTimer looks only for GameLoose, so the GamePaused state set here does not stop the countdown
// by itself.
void Kivo_GameController::ShowBriefing(const std::string& text) {
  SetText(Interface.BriefingText, text);
  SetActive(Interface.LevelBrief, true);
  Time::SetTimeScale(KivoSettings::GetPauseTimeScale());
  GameManager::Instance().CurrentGameState = GameState::GamePaused;
}

// --- I: objectives ---------------------------------------------------------------------------------

void Kivo_GameController::ActivateObjective() {
  LevelData* level = PlayedLevel();
  if (!level) return;
  // The number of objectives already shown, raised by ObjectiveInstruction. With three objectives,
  // 0 shows marker 1, 1 swaps marker 1 for 2, 2 swaps 2 for 3, and 3 hides marker 3 with no new
  // instruction. Further calls repeat that last step without effect.
  const int32_t m = ObjectiveMarkerCount;
  const int32_t n = static_cast<int32_t>(level->Objectives.size());
  const auto marker = [&](int32_t number) -> const Ref<GameObject>& {
    return level->Objectives[static_cast<size_t>(number - 1)].ObjectiveMarker;
  };
  if (n == 0) return;
  if (m == 0) {
    SetActive(marker(1), true);
    ObjectiveInstruction();
  } else if (m < n) {
    SetActive(marker(m), false);
    SetActive(marker(m + 1), true);
    ObjectiveInstruction();
  } else if (m == n) {
    SetActive(marker(n), false);
  }
}

void Kivo_GameController::ObjectiveInstruction() {
  LevelData* level = PlayedLevel();
  if (!level || ObjectiveMarkerCount >= static_cast<int32_t>(level->Objectives.size())) return;
  // The count serves as an index before it is raised: with one objective shown it picks
  // Objectives[1], the second. The test above keeps it inside the list.
  SetText(Interface.ObjectiveText, level->Objectives[static_cast<size_t>(ObjectiveMarkerCount)].Instruction);
  ObjectiveMarkerCount += 1;
  // The briefing comes once, with the first objective.
  if (EnableBriefing && CompletedObjectives == 0) ShowBriefing(level->LevelBrief);
}

// --- J: the timer -------------------------------------------------------------------------------

void Kivo_GameController::GameTimer() {
  GameManager& manager = GameManager::Instance();
  const bool lost = manager.CurrentGameState == GameState::GameLoose;
  // The clock stands still once the level is lost or no objectives remain. Because 0 still counts
  // down, LevelTime can reach -1, and there it stays.
  if (LevelTime >= 0 && !lost && manager.Objectives > 0) LevelTime -= 1;
  // For example, 125 seconds gives 2 and 5, shown as 02:05.
  minutes = LevelTime / 60;  // both truncate toward zero
  seconds = LevelTime % 60;
  currentTime = FormatTime(minutes, seconds);
  SetText(Interface.TimerText, currentTime);
  // The range starts at 1, so the tick on which time runs out does not sound the countdown.
  if (LevelTime >= 1 && LevelTime <= kRedTimerSeconds) {
    if (Text* timer = Interface.TimerText) timer->SetColor(Color::red);  // never reset
    if (GameManager::IsSFXControllerAvailable()) Kivo_SFXController::Instance()->PlaySingleSFX(SoundType::CountDown);
  }
  // Running out is reported on one tick only: if the level is still undecided at the next,
  // LevelTime has moved on to -1 and this test fails.
  if (LevelTime == 0 && !lost && manager.Objectives >= 1) {
    if (manager.CurrentGameMode == GameMode::SurvivalMode) manager.ObjectiveComplete();  // survived the time
    else manager.GameLoose(0);  // time is up
  }
}

// Only LevelTime changes here; the label follows on the next tick of GameTimer.
void Kivo_GameController::IncreaseTime() { LevelTime += kIncreaseTimeSeconds; }

// --- K: riders ------------------------------------------------------------------------------------

void Kivo_GameController::SwitchPlayer(int32_t PlayerIndex, bool DisableCurrentPlayer) {
  // PlayerIndex counts from 1 here, unlike the PlayerIndex in the level data. It is checked at
  // this point because ActivatePlayer indexes the list without a test.
  if (PlayerIndex > static_cast<int32_t>(Players.size()) || PlayerIndex < 1) {
    Log::Error("Player at index-> " + std::to_string(PlayerIndex) + " does not exist !");
    return;
  }
  // Must come before ActivatePlayer, which points MainPlayer at the new rider; after that the old
  // one could not be reached through it.
  if (MainPlayer && DisableCurrentPlayer) MainPlayer->SetActive(false);
  SwitchControls();
  ActivatePlayer(PlayerIndex);
}

// All controls are hidden first, so at most one set is usable afterwards: that of currentPlayer,
// whose rider is switched on as well.
void Kivo_GameController::SwitchControls() {
  for (const PlayerAttributes& rider : Players) SetControls(rider.PlayerControls, false);
  if (currentPlayer < 1 || currentPlayer > static_cast<int32_t>(Players.size())) return;
  const PlayerAttributes& rider = Players[static_cast<size_t>(currentPlayer - 1)];
  SetActive(rider.PlayerObject, true);
  SetControls(rider.PlayerControls, true);
}

void Kivo_GameController::ActivatePlayer(int32_t PlayerIndex) {
  MainPlayer = Players[static_cast<size_t>(PlayerIndex - 1)].PlayerObject;
  GameObject* rider = MainPlayer;
  if (!rider) {
    Log::Error("Kivo_GameController: rider " + std::to_string(PlayerIndex) + " has no object");
    return;
  }
  LevelData* level = PlayedLevel();
  MTBManager* race = level ? level->mTBManager.Get() : nullptr;
  bicycle_code* bike = rider->GetComponentInChildren<bicycle_code>(true);
  Player* progress = rider->GetComponentInChildren<Player>(true);
  if (!race) {
    Log::Error("Kivo_GameController: the level played has no race manager; rider " + std::to_string(PlayerIndex) +
               " is not connected to a race");
  } else if (!bike || !progress) {
    Log::Error("Kivo_GameController: rider " + std::to_string(PlayerIndex) + " lacks its " +
               (bike ? "progress tracker (Player)" : "bike (bicycle_code)") + "; it is not connected to the race");
  } else {
    // Bike, progress tracker and race manager need one another and the race's path, so they are
    // connected together or, when a part is missing, not at all.
    bike->gameManager = race;
    progress->gameManager = race;
    race->player = bike;
    bike->setPath(race->path);
    progress->SetPath(race->path);
  }
  // Reached also when the connection failed: the rider is still switched on, only without a race.
  rider->SetActive(true);
}

// The index is ignored; whichever rider is MainPlayer is switched off, and only when isActive is
// true.
void Kivo_GameController::DeactivatePlayer(int32_t /*PlayerIndex*/, bool isActive) {
  if (isActive && MainPlayer) MainPlayer->SetActive(false);
}

}  // namespace mtb
