#include "kit/GameManager.h"

#include <memory>
#include <string>

#include "ads/Tollgate.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_GameController.h"
#include "kit/Kivo_SFXController.h"
#include "kit/Kivo_SaveSystem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "screens/fader/FadeSystem.h"

namespace mtb {
namespace {

// Each engine is a run of its own: its game manager is made afresh on first use.
std::unique_ptr<GameManager>& Slot() {
  static PerEngine<std::unique_ptr<GameManager>> instance;
  return *instance;
}

}  // namespace

GameManager& GameManager::Instance() {
  std::unique_ptr<GameManager>& slot = Slot();
  if (!slot) {
    // The slot is filled before the service objects are created, so a component that calls
    // Instance() while being added gets this manager instead of starting a second one.
    slot.reset(new GameManager());
    slot->CreateServiceObjects();
  }
  return *slot;
}

bool GameManager::Exists() { return Slot() != nullptr; }

void GameManager::CreateServiceObjects() {
  // Runs ahead of the engine check, so the shared settings are copied even when no engine is
  // running, and ahead of the components, which may then rely on them.
  KivoSettings::OverrideSharedData();
  if (!Engine::TryCurrent()) {
    Log::Error("GameManager: no engine is running, so the screen fader was not created");
    return;
  }
  // The fader and the mediation controller decide themselves to survive scene loads.
  GameObject::Create("FadeSystem")->AddComponent<FadeSystem>();
  if (!Object::FindObjectOfType<Tollgate>(true)) GameObject::Create("Tollgate")->AddComponent<Tollgate>();
}

void GameManager::InitializeGame() {
  Kivo_SaveSystem::LoadedRecord();  // reads the save unless something already has
  if (!OnGameInitialized.IsEmpty()) OnGameInitialized.Invoke();
}

bool GameManager::IsSFXControllerAvailable() { return Kivo_SFXController::Instance() != nullptr; }

void GameManager::InitializeGC() {
  // Set before the search, so a failed search also makes later reports log an error instead of a
  // note.
  levelControllerSought_ = true;
  GameObject* holder = GameObject::FindWithTag("GameController");
  // GC is overwritten even when nothing is found, so a controller from an earlier scene is not
  // kept.
  GC = holder ? holder->GetComponent<Kivo_GameController>() : nullptr;
  if (!GC) Log::Error("GameManager: no Kivo_GameController on an object tagged \"GameController\" in this scene");
}

Kivo_GameController* GameManager::LevelController(const char* operation) {
  Kivo_GameController* controller = GC;
  // A race played without the kit (a course race) never looks for a level controller: nobody
  // missing there, only a note. Once a scene has looked for one, its absence is an error.
  if (!controller && levelControllerSought_)
    Log::Error(std::string("GameManager: ") + operation +
               " has no level controller to report to (InitializeGC found none, or it was destroyed)");
  else if (!controller)
    Log::Info(std::string("GameManager: ") + operation + " has no level controller to report to in this scene");
  return controller;
}

void GameManager::ObjectiveComplete() {
  // A negative count ignores the report entirely. From 2, successive calls leave 1, then 0;
  // further calls stay at 0 but still ask the controller to check the level.
  if (Objectives < 0) return;
  if (Objectives >= 1) --Objectives;
  if (Kivo_GameController* controller = LevelController("ObjectiveComplete")) controller->CheckLevelStatus(0);
}

void GameManager::GameLoose(int32_t reasonIndex) {
  if (CurrentGameState == GameState::GameLoose) {
    Log::Warning("Game loose is being called multiple times !");
    return;
  }
  // Set before the controller is told, so a second loss reported from inside CheckLevelStatus
  // stops at the guard above while the state is unchanged.
  CurrentGameState = GameState::GameLoose;
  if (Kivo_GameController* controller = LevelController("GameLoose")) controller->CheckLevelStatus(reasonIndex);
}

void GameManager::SwitchPlayer(int32_t index, bool active) {
  if (Kivo_GameController* controller = LevelController("SwitchPlayer")) controller->SwitchPlayer(index, active);
}

void GameManager::PauseTimer() { CurrentGameState = GameState::GamePaused; }
void GameManager::ResumeTimer() { CurrentGameState = GameState::GameResumed; }

}  // namespace mtb
