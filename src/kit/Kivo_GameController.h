#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/AdPlacements.h"
#include "kit/GamePlayUI.h"
#include "kit/KitEnums.h"
#include "kit/LevelData.h"
#include "kit/PlayerAttributes.h"
#include "platform/core/Behaviour.h"

namespace mtb {

// The level controller of the gameplay scene, on the object tagged "GameController". The scene
// holds every level side by side; the controller keeps the chosen one and destroys the others,
// places the chosen rider at the level's start and connects it to that level's race manager,
// shows the objectives and the briefing and runs the level's countdown timer. The game reports
// outcomes through the game manager, which hands them to CheckLevelStatus: the controller then
// pays the rewards, unlocks the next level, saves, runs the timed sequence to the result screen
// and serves the gameplay screen's buttons.
//
// Its per-frame cost is nothing: the timer is a call repeated every second of game time and the
// result sequence a timed routine.
class Kivo_GameController : public Behaviour {
 public:
  // --- authored ---
  Scenes PreviousScene = Scenes::MainMenu;  // where "back" and the last level's "next" go
  Scenes NextScene = Scenes::GamePlay;      // the scene of the next level
  bool EnableLoadingScreen = false;
  GameMode ModeType = GameMode::LevelMode;  // used when the gameplay scene is started directly
  int32_t StartLevel = 1;                   // 1-based; used when started directly
  bool DebugStartPlayer = false;            // cleared at initialisation, so it never takes effect
  int32_t StartPlayer = 1;
  // --- run-time objective state ---
  int32_t LevelTime = 0;  // seconds left
  int32_t TotalObjectives = 0;
  int32_t CompletedObjectives = 0;
  int32_t RemainingObjectives = 0;
  // --- authored ---
  GamePlayUI Interface;
  bool DeactivateOnStart = true;  // hide every rider before spawning
  std::vector<PlayerAttributes> Players;  // rider-index order
  bool EnableBriefing = false;
  std::vector<LevelData> Levels;  // level n at index n - 1
  bool EnableSurvivalBriefing = false;
  LevelData SurvivalLevel;
  bool EnableReason = false;
  std::vector<GameOverReason> Reasons;
  float GameWinDelay = 2;    // seconds of game time before the result screen
  float GameLooseDelay = 2;
  int32_t RateCounter = 3;   // the review prompt comes after level 1 and every RateCounter-th level
  int32_t PlayableLevels = 10;  // replaced from the kit settings at initialisation
  // --- run-time ---
  int32_t currentLevel = 1;   // 1-based
  int32_t currentPlayer = 1;  // 1-based
  int32_t minutes = 0;        // last shown timer parts
  int32_t seconds = 0;
  std::string currentTime;    // last shown timer text
  int32_t Rewardamount = 0;
  int32_t ObjectiveMarkerCount = 0;  // objectives shown so far; only grows
  Ref<GameObject> MainPlayer;
  Scenes CurrentScene = Scenes::GamePlay;
  bool StartLoadNextScene = false;
  std::optional<AdPlacements> pausePlacement;
  std::optional<AdPlacements> levelCompletePlacement;
  std::optional<AdPlacements> levelFailedPlacement;
  int32_t reward = 0;    // last matched reward amount
  float TimePerct = 0;   // last time percentage: the share of the time limit left, 0…100

  void Awake() override;
  void Start() override;

  // --- level setup and objectives ---
  void InitializeController();
  // The mode and level that initialisation will play, from the game manager's choices and this
  // scene's own start (ModeType, StartLevel). A scene builder reads them to build that level only.
  GameMode ModeToPlay() const;
  int32_t LevelToPlay() const;
  // Makes rider `PlayerIndex` (1-based) the active one, hiding the current one when asked.
  void SwitchPlayer(int32_t PlayerIndex, bool DisableCurrentPlayer);
  void ActivateObjective();
  void GameTimer();     // one tick of the level's countdown
  void IncreaseTime();  // 30 more seconds
  void DeactivatePlayer(int32_t PlayerIndex, bool isActive);

  // --- outcome, rewards and progression ---
  // Moves on to the next objective while objectives remain and ends the level when none remain
  // or the level was lost; `ReasonIndex` selects the game-over reason shown.
  void CheckLevelStatus(int32_t ReasonIndex);
  void PauseGame();
  void ResumeGame();
  void OpenSettings();
  void CloseSettings();
  void HideLevelBrief();
  void LoadCurrentLevel();
  void LoadNextLevel();
  void LoadPreviousLevel();
  bool IsSurvivalMode() const;
  void ButtonPressedSFX();
  // The amount reward line `index` pays for the time left now (also sets TimePerct and reward).
  int32_t CalculateRewardAmount(int32_t index);
  // The share of the time limit left in percent, as a fraction of the limit (not whole-number
  // division), within 0…100; 0 without a time limit.
  float TimePercentage(const LevelData& level) const;

  // What the level has come to, for headless runs and tools: the result sequence has ended (the
  // result screen shows and play is frozen), and the rewards paid, one per reward line.
  struct PaidReward {
    CurrencyTypes type;
    int32_t amount;
  };
  bool IsResultShown() const { return resultShown_; }
  const std::vector<PaidReward>& PaidRewards() const { return paidRewards_; }

  // "{0:00}:{1:00}": each part at least two digits, a negative part signed ("00:-01").
  static std::string FormatTime(int32_t minutes, int32_t seconds);

  static constexpr int32_t kIncreaseTimeSeconds = 30;
  static constexpr int32_t kRedTimerSeconds = 15;

 private:
  void InitializeScene();
  void InitializeLevel();
  void InitializePlayers();
  void SpawnPlayers();
  void SetupCurrentLevel();
  void ActivateCurrentLevel();
  void ActivateSurvivalMode();
  void StartTimer(const LevelData& level);
  void ObjectiveInstruction();
  void SwitchControls();
  void ActivatePlayer(int32_t PlayerIndex);
  void ShowBriefing(const std::string& text);

  void SetGameOverReason(int32_t reasonIndex);
  void GiveRewards();
  void SaveRewards(CurrencyTypes RewardType, int32_t rewardAmount);
  void UpdateLevel();
  Routine ResultSequence();
  void ShowPlacement(const std::optional<AdPlacements>& placement, const char* placementName);
  bool BeginLeaving();
  void GoTo(Scenes target);

  // The level whose data the running mode reads: the survival level in survival mode, else
  // level currentLevel. Null (logged once) when currentLevel names no level.
  LevelData* PlayedLevel();
  LevelData* RegularLevel();
  void ReportMissingInterface() const;

  bool levelMissingReported_ = false;
  bool resultShown_ = false;
  std::vector<PaidReward> paidRewards_;
};

}  // namespace mtb
