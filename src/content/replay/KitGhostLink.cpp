/*
 * Connects the gameplay scene to the ghost store: Update polls until a race exists, attaches a
 * tape and perhaps a ghost, then polls the tape for a finished run and offers it for storage.
 */
#include "content/replay/KitGhostLink.h"

#include "content/kit/GamePlayScene.h"
#include "content/replay/ReplayStore.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/Log.h"

namespace mtb {

void KitGhostLink::Update() {
  if (!linked_) {
    std::string error;
    std::optional<BuiltRace> race = GamePlayScene::PlayedRace(error);
    if (!race) return;  // the level controller has not placed its rider yet
    linked_ = true;
    const Kivo_GameController* controller = GamePlayScene::Last().controller;
    name_ = KitRecordingName(controller->IsSurvivalMode(), controller->currentLevel);
    rider_ = race->playerName;
    // Recording starts before the ghost setting is read, so a run can become the ghost even with
    // ghosts switched off.
    tape_ = RaceTape::Record(*race);
    if (!GhostBike::Enabled() || FindObjectOfType<GhostBike>()) return;  // none, or brought in already
    const auto stored = ReplayStore::LoadGhost(name_, error);
    if (!error.empty()) Log::Warning("The ghost of " + name_ + " is left out: " + error);
    if (stored) ghost_ = GhostBike::Attach(*race, *stored);
    return;
  }
  if (kept_ || !tape_) return;
  if (std::optional<GhostRun> run = tape_->MakeGhost(name_)) {
    // Set before saving, so a failed save is reported once and not retried each frame.
    kept_ = true;
    // MakeGhost leaves the rider empty.
    run->rider = rider_;
    std::string error;
    if (!ReplayStore::KeepIfBest(*run, error) && !error.empty())
      Log::Warning("The ghost of " + name_ + " was not saved: " + error);
  }
}

}  // namespace mtb
