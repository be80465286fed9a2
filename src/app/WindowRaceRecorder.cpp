#include "app/WindowRaceRecorder.h"

#include <ctime>

#include "app/KitRaceCommand.h"
#include "app/LevelActions.h"
#include "app/ReplayRecording.h"
#include "content/kit/GamePlayScene.h"
#include "content/replay/ReplayStore.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace mtb::app {

WindowRaceRecorder::WindowRaceRecorder(uint32_t seed) : seed_(seed) {
  SceneManager::sceneBuilding().Add(this, [this](Scene scene) {
    if (scene.name == GamePlayScene::kSceneName) {
      OnSceneBuilding();
    } else {
      Stop();
    }
  });
}

WindowRaceRecorder::~WindowRaceRecorder() {
  if (Engine::TryCurrent()) SceneManager::sceneBuilding().Remove(this);
}

void WindowRaceRecorder::OnSceneBuilding() {
  Stop();
  // The level starts as its replay will start it, whatever the menus did before.
  StartRecordedEntry(seed_);
  const GameManager& manager = GameManager::Instance();
  // Started as the gameplay scene itself (--scene GamePlay), the level is the scene's own
  // choice, which a replay has no way to make again.
  if (manager.SessionStartScene == Scenes::GamePlay) return;
  const bool survival = manager.CurrentGameMode == GameMode::SurvivalMode;
  header_ = Replay{};
  header_.kind = ReplayKind::Window;
  header_.buildVersion = Application::version();
  header_.level = KitRecordingName(survival, manager.CurrentLevel);
  header_.seed = seed_;
  header_.frameSeconds = kFrameSeconds;
  header_.fixedSeconds = Time::fixedDeltaTime();
  header_.timeLimit = 86400;  // a player may take as long as they like
  header_.kitLevel = survival ? 0 : manager.CurrentLevel;
  header_.kitRider = manager.SessionStartScene == Scenes::PlayerSelection ? manager.CurrentPlayer : 0;
  header_.recordedAtUnixSeconds = static_cast<int64_t>(std::time(nullptr));
  PlayerPrefs::Save();  // the settings file as the scene will read them
  ReadStartFiles(header_);
  frame_ = 0;
  paused_ = false;
  card_ = nullptr;
  state_ = State::Briefing;
}

void WindowRaceRecorder::Stop() {
  state_ = State::Idle;
  recording_.reset();
  controller_ = nullptr;
}

void WindowRaceRecorder::AddEvent(const ReplayEvent& event) {
  if (recording_) {
    recording_->AddEvent(event);
  } else {
    header_.events.push_back(event);
  }
}

void WindowRaceRecorder::AfterFrame() {
  if (state_ == State::Idle) return;
  const uint32_t frame = frame_++;
  if (!controller_) controller_ = GamePlayScene::Last().controller;
  Kivo_GameController* controller = controller_;
  if (!controller) {
    Stop();
    return;
  }
  // The back key is read in several places, the briefing up or not: the replay presses it too.
  const bool backKey = Input::GetKeyDown(KeyCode::Escape);
  if (backKey) AddEvent({frame, ReplayAction::BackKey});
  if (state_ == State::Briefing) {
    if (BriefShown(*controller)) return;
    std::string error;
    std::optional<BuiltRace> race = GamePlayScene::PlayedRace(error);
    if (!race) {
      Log::Warning("This race is not recorded: " + error);
      Stop();
      return;
    }
    AddEvent({frame, ReplayAction::BriefClosed});
    recording_ = std::make_unique<RaceRecording>(header_, header_.level, /*withGhost=*/false, /*keepGhost=*/false);
    recording_->Attach(*race);
    state_ = State::Racing;
  }
  const bool paused = PauseShown(*controller);
  if (paused != paused_ && !backKey) AddEvent({frame, paused ? ReplayAction::Paused : ReplayAction::Resumed});
  paused_ = paused;
  Ref<Button> card = ShownCardButton();
  if (card_.RawHandle().generation != 0 && !card.SameAs(card_)) AddEvent({frame, ReplayAction::CardClosed});
  card_ = card;
  if (controller->IsResultShown()) {
    recording_->Keep();
    savedAs_ = recording_->savedAs();
    if (!savedAs_.empty()) Log::Info("Replay saved as " + savedAs_);
    Stop();
  }
}

}  // namespace mtb::app
