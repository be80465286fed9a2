// Outcome, rewards and progression of the level controller, its in-level buttons and leaving the
// gameplay scene. Setup, objectives and the timer are in Kivo_GameController.cpp.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "crosspromo/EnumNames.h"
#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "ads/AdsManager.h"
#include "kit/KitScenes.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_GameController.h"
#include "kit/Kivo_SFXController.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/NativeServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/PlayerStats.h"

namespace mtb {
namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object) o->SetActive(active);
}

// Gives null when no sound controller is available, so each caller tests the result and carries on
// silently without one.
Kivo_SFXController* Sound() {
  return GameManager::IsSFXControllerAvailable() ? Kivo_SFXController::Instance() : nullptr;
}

bool Lost() { return GameManager::Instance().CurrentGameState == GameState::GameLoose; }

}  // namespace

bool Kivo_GameController::IsSurvivalMode() const {
  return GameManager::Instance().CurrentGameMode != GameMode::LevelMode;
}

void Kivo_GameController::ButtonPressedSFX() {
  if (Kivo_SFXController* sound = Sound()) sound->PlaySingleSFX(SoundType::ButtonPressed);
}

// --- A: what a reported completion or loss means --------------------------------------------------

void Kivo_GameController::CheckLevelStatus(int32_t ReasonIndex) {
  GameManager& manager = GameManager::Instance();
  LevelData* level = PlayedLevel();
  // CompletedObjectives is both the count so far and the index of the objective just finished: at
  // 0 of 3, a report fires Objectives[0] and leaves 1. Once the two counts are equal, further
  // reports fire nothing and leave the count alone.
  if (CompletedObjectives != TotalObjectives) {
    // The range test covers a total larger than the level's list; the count below still advances,
    // only the callback is skipped.
    if (level && CompletedObjectives >= 0 && CompletedObjectives < static_cast<int32_t>(level->Objectives.size()))
      level->Objectives[static_cast<size_t>(CompletedObjectives)].OnObjectiveComplete.Invoke();
    CompletedObjectives += 1;
  }
  // Tested before the remaining count, so a lost level goes to the result sequence even with
  // objectives left, and GiveRewards is never reached.
  if (Lost()) {
    if (EnableReason) SetGameOverReason(ReasonIndex);
    if (Kivo_SFXController* sound = Sound()) {
      sound->StopMusicLoop();
      sound->PlaySingleSFX(SoundType::LevelFailed);
    }
    StartCoroutine(ResultSequence());
    return;
  }
  const bool hasObjectives = level && !level->Objectives.empty();
  if (manager.Objectives >= 1) {
    RemainingObjectives = manager.Objectives;
    if (hasObjectives) ActivateObjective();
    else Log::Warning("No Objectives have been defined in the inspector !");
    return;
  }
  // Zero is the one count that ends the level as won. A negative count stops here, before a second
  // payout or result sequence can start.
  if (manager.Objectives < 0) return;

  RemainingObjectives = 0;
  if (hasObjectives) ActivateObjective();  // hides the last marker
  else Log::Warning("No Objectives have been defined in the inspector !");
  // Paid before the result sequence starts, because the winning branch of that sequence saves
  // progress and the new coins have to be in the record by then.
  if (level && level->EnableRewards) GiveRewards();
  if (Kivo_SFXController* sound = Sound()) {
    sound->StopMusicLoop();
    sound->PlaySingleSFX(SoundType::LevelComplete);
  }
  StartCoroutine(ResultSequence());
}

void Kivo_GameController::SetGameOverReason(int32_t reasonIndex) {
  // A bad index is logged and leaves the reason panel as it was; the result sequence still runs.
  if (reasonIndex < 0 || reasonIndex >= static_cast<int32_t>(Reasons.size())) {
    Log::Error("Game over reason for index " + std::to_string(reasonIndex) + " does not exist !");
    return;
  }
  const GameOverReason& reason = Reasons[static_cast<size_t>(reasonIndex)];
  if (Image* icon = Interface.ReasonIcon) icon->SetSprite(reason.Icon);
  if (Text* text = Interface.ReasonText) text->SetText(reason.Reason);
  SetActive(Interface.ReasonPanel, true);
}

// --- B: rewards -----------------------------------------------------------------------------------

float Kivo_GameController::TimePercentage(const LevelData& level) const {
  const int32_t limit = level.TimeLimitSeconds();
  // Without a limit there is nothing to divide by, so the share counts as 0 and only reward ranges
  // that include 0 can match.
  if (limit <= 0) return 0;
  // A fraction of the limit, so a table can pay by how much time was left; extra seconds from
  // IncreaseTime do not lift it above the whole limit.
  const float left = static_cast<float>(LevelTime) / static_cast<float>(limit) * 100.0f;
  // With a 120 second limit, 45 seconds left give 37.5, and 150 seconds left would give 125 and
  // are held at 100. The lower bound covers a LevelTime below zero.
  return std::clamp(left, 0.0f, 100.0f);
}

int32_t Kivo_GameController::CalculateRewardAmount(int32_t index) {
  const LevelData* level = IsSurvivalMode() ? &SurvivalLevel : RegularLevel();
  if (!level) return reward;
  TimePerct = TimePercentage(*level);
  // Dropping the fraction lets whole-number ranges meet without gaps: with ranges 0 to 50 and 51
  // to 100, a share of 50.8 becomes 50 and matches the first instead of neither.
  const float p = std::trunc(TimePerct);
  if (index < 0 || index >= static_cast<int32_t>(level->LevelRewards.size())) return reward;
  // Both ends of a range are inclusive and the loop does not stop at a match, so where ranges
  // overlap the later condition wins. With no match, reward keeps its previous amount.
  for (const RewardInfo& condition : level->LevelRewards[static_cast<size_t>(index)].RewardConditions)
    if (condition.MinMaxTime.x <= p && p <= condition.MinMaxTime.y) reward = condition.RewardAmount;
  return reward;
}

void Kivo_GameController::GiveRewards() {
  const bool survival = IsSurvivalMode();
  const LevelData* level = survival ? &SurvivalLevel : RegularLevel();
  if (!level) return;
  if (level->LevelRewards.empty()) {
    Log::Error(survival ? std::string("No rewards have been defined in the inspector for Survival Level !")
                        : "No rewards have been defined in the inspector for Level: " + std::to_string(currentLevel) +
                              " !");
    return;
  }
  // The race's coin gain, truncated toward zero, tops up every line of a regular level.
  const float gain = survival ? 0.0f : PlayerStats::CoinGain();
  // A gain of 12.9 adds 12. An infinite or NaN gain adds nothing, which keeps the conversion to an
  // integer below well defined.
  const double bonus = std::isfinite(gain) ? std::trunc(static_cast<double>(gain)) : 0.0;
  for (size_t i = 0; i < level->LevelRewards.size(); ++i) {
    const double amount = static_cast<double>(CalculateRewardAmount(static_cast<int32_t>(i))) + bonus;
    // The sum is made in double, which holds every 32-bit integer exactly, and is clamped before
    // the cast because casting an out-of-range double is undefined.
    Rewardamount = static_cast<int32_t>(std::clamp(amount, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                                   static_cast<double>(std::numeric_limits<int32_t>::max())));
    if (i < Interface.RewardsText.size() && Interface.RewardsText[i]) {
      Interface.RewardsText[i]->SetText(std::to_string(Rewardamount));
    } else {
      Log::Error("Kivo_GameController: the rewards panel has no label " + std::to_string(i) + " for reward line " +
                 std::to_string(i) + "; the reward is paid without being shown");
    }
    const CurrencyTypes type = level->LevelRewards[i].RewardType;
    SaveRewards(type, Rewardamount);
    paidRewards_.push_back(PaidReward{type, Rewardamount});
    Log::Info("Reward # " + std::to_string(i) + "-> " + std::to_string(Rewardamount) + " " + EnumName(type));
  }
}

void Kivo_GameController::SaveRewards(CurrencyTypes RewardType, int32_t rewardAmount) {
  // Only coins change the save record. Other reward types are still shown, logged and listed in
  // paidRewards_ by GiveRewards.
  if (RewardType != CurrencyTypes::Coins || !SaveData::Instance) return;
  // Added in 64 bits so the sum cannot overflow before the clamp: 2147483000 coins plus 1000 stop
  // at 2147483647.
  const int64_t coins = static_cast<int64_t>(SaveData::Instance->Coins) + rewardAmount;
  SaveData::Instance->Coins = static_cast<int32_t>(
      std::clamp<int64_t>(coins, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void Kivo_GameController::UpdateLevel() {
  // The stored level moves only when the level just won is the furthest one reached: with 5
  // stored, winning level 2 again leaves 5, while winning level 5 stores 6. Writing it out is left
  // to the SaveProgress call that follows in ResultSequence.
  if (SaveData::Instance && currentLevel == SaveData::Instance->Level) SaveData::Instance->Level = currentLevel + 1;
}

// --- C: the timed sequence to the result screen ----------------------------------------------------

void Kivo_GameController::ShowPlacement(const std::optional<AdPlacements>& placement, const char* placementName) {
  if (placement) AdsManager::ShowAds(*placement);
  else SharedUtils::ShowWarning_Kivo(std::string("Placement not defined for ") + placementName + " in KivoSettings !");
}

Routine Kivo_GameController::ResultSequence() {
  // Stops the countdown before any waiting, so the level's time does not keep running down during
  // the delay to the result screen.
  CancelInvoke(&Kivo_GameController::GameTimer);
  const bool lost = Lost();
  if (lost) {
    co_await WaitForSeconds(GameLooseDelay);
    SetActive(Interface.LevelFailed, true);
    AdsManager::LevelFailedEvent(currentLevel);
    co_await WaitForSeconds(1.0f);
    ShowPlacement(levelFailedPlacement, "LevelFailed");
  } else {
    // Unlocking and saving come before the first wait because BeginLeaving cancels this routine; a
    // player who leaves during the delay keeps the progress.
    UpdateLevel();
    Kivo_SaveSystem::SaveProgress();
    co_await WaitForSeconds(GameWinDelay);
    // Winning the last playable level shows the game-complete screen instead: with PlayableLevels
    // at 10, that is level 10.
    SetActive(PlayableLevels == currentLevel ? Interface.GameComplete : Interface.LevelComplete, true);
    AdsManager::LevelCompletedEvent(currentLevel);
    co_await WaitForSeconds(1.0f);
    ShowPlacement(levelCompletePlacement, "LevelComplete");
  }

  if (!IsSurvivalMode()) {
    const LevelData* level = RegularLevel();
    SetActive(Interface.RewardsPanel, level && level->EnableRewards && !Lost());
  } else {
    // Survival mode has no next level, so it settles on the level-complete screen whichever screen
    // the branches above turned on.
    SetActive(Interface.GameComplete, false);
    SetActive(Interface.LevelComplete, true);  // also after a loss
    co_await WaitForSeconds(1.0f);
    ShowPlacement(levelCompletePlacement, "LevelComplete");
    SetActive(Interface.RewardsPanel, SurvivalLevel.EnableRewards);
  }

  // With RateCounter at 3 the prompt comes after levels 1, 3, 6, 9 and so on. The zero test comes
  // first because a remainder by zero is undefined.
  if (currentLevel == 1 || (RateCounter != 0 && currentLevel % RateCounter == 0)) NativeServices::RequestReview();
  co_await WaitForSeconds(0.5f);
  // Play is frozen only after the last wait, since the waits count game time and would be held up
  // by the pause scale. The flag follows, so it reads true only once the whole sequence is done.
  Time::SetTimeScale(KivoSettings::GetPauseTimeScale());
  resultShown_ = true;
}

// --- D: in-level buttons ----------------------------------------------------------------------------

void Kivo_GameController::PauseGame() {
  ButtonPressedSFX();
  // Pausing also shows an ad placement and a banner, which OpenSettings does not; ResumeGame takes
  // the banner down again.
  ShowPlacement(pausePlacement, "PauseScreen");
  AdsManager::ShowBanner(PlacementNames::MainMenu);
  GameManager::Instance().CurrentGameState = GameState::GamePaused;
  SetActive(Interface.PauseScreen, true);
  if (Kivo_SFXController* sound = Sound()) sound->PauseMusicLoop();
  Time::SetTimeScale(KivoSettings::GetPauseTimeScale());
}

void Kivo_GameController::ResumeGame() {
  Time::SetTimeScale(KivoSettings::GetDefaultTimeScale());
  ButtonPressedSFX();
  AdsManager::HideBanner();
  GameManager::Instance().CurrentGameState = GameState::GameResumed;
  if (Kivo_SFXController* sound = Sound()) sound->ResumMusicLoop();
  SetActive(Interface.PauseScreen, false);
}

void Kivo_GameController::OpenSettings() {
  ButtonPressedSFX();
  GameManager::Instance().CurrentGameState = GameState::GamePaused;
  SetActive(Interface.SettingsScreen, true);
  if (Kivo_SFXController* sound = Sound()) sound->PauseMusicLoop();
  Time::SetTimeScale(KivoSettings::GetPauseTimeScale());
}

void Kivo_GameController::CloseSettings() {
  // Undoes what OpenSettings set: time scale, game state, music and the screen itself.
  Time::SetTimeScale(KivoSettings::GetDefaultTimeScale());
  ButtonPressedSFX();
  GameManager::Instance().CurrentGameState = GameState::GameResumed;
  if (Kivo_SFXController* sound = Sound()) sound->ResumMusicLoop();
  SetActive(Interface.SettingsScreen, false);
}

void Kivo_GameController::HideLevelBrief() {
  Time::SetTimeScale(KivoSettings::GetDefaultTimeScale());
  ButtonPressedSFX();
  // Dismissing the briefing puts the game in the same state as resuming from a pause, but leaves
  // the music alone.
  GameManager::Instance().CurrentGameState = GameState::GameResumed;
  SetActive(Interface.LevelBrief, false);
}

// --- E: leaving the scene ---------------------------------------------------------------------------

bool Kivo_GameController::BeginLeaving() {
  // The first button press wins. Later presses get false and their callers return, so two scene
  // loads cannot start and CurrentLevel cannot be raised twice.
  if (StartLoadNextScene) return false;
  StopAllCoroutines();  // a press during the result sequence cancels the rest of it
  // Leaving is possible from the pause and result screens, where play is frozen, so normal speed
  // is restored before the scene change.
  Time::SetTimeScale(KivoSettings::GetDefaultTimeScale());
  ButtonPressedSFX();
  StartLoadNextScene = true;
  return true;
}

void Kivo_GameController::GoTo(Scenes target) {
  if (EnableLoadingScreen) {
    // The loading screen is loaded in place of the target, so the real destination has to be
    // stored in the game manager first.
    GameManager::Instance().NextSceneToLoad = target;
    LoadSceneThroughFader(EnumName(Scenes::LoadingScreen));
  } else {
    LoadSceneThroughFader(EnumName(target));
  }
}

void Kivo_GameController::LoadCurrentLevel() {
  if (!BeginLeaving()) return;
  // The same level, because the game manager's CurrentLevel is unchanged.
  if (EnableLoadingScreen) GoTo(CurrentScene);
  else LoadSceneThroughFader(SceneManager::GetActiveScene().name);
}

void Kivo_GameController::LoadNextLevel() {
  if (!BeginLeaving()) return;
  GameManager& manager = GameManager::Instance();
  manager.SessionStartScene = Scenes::LoadingScreen;
  Scenes target = PreviousScene;
  // Survival mode and the last playable level keep PreviousScene as the target. With 10 playable
  // levels, level 4 raises CurrentLevel and goes to NextScene, while level 10 leaves CurrentLevel
  // unchanged.
  if (!IsSurvivalMode() && PlayableLevels != currentLevel) {
    manager.CurrentLevel += 1;  // entered whether or not it is unlocked
    target = NextScene;
  }
  GoTo(target);
}

void Kivo_GameController::LoadPreviousLevel() {
  if (!BeginLeaving()) return;
  GoTo(PreviousScene);
}

}  // namespace mtb
