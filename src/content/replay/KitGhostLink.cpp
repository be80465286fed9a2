#include "content/replay/KitGhostLink.h"

#include "content/kit/GamePlayScene.h"
#include "content/replay/ReplayStore.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/Log.h"

namespace mtb {

void KitGhostLink::Update() {
  if (done_) return;
  std::string error;
  std::optional<BuiltRace> race = GamePlayScene::PlayedRace(error);
  if (!race) return;  // the level controller has not placed its rider yet
  done_ = true;
  if (!GhostBike::Enabled() || FindObjectOfType<GhostBike>()) return;  // none, or brought in already
  const Kivo_GameController* controller = GamePlayScene::Last().controller;
  const std::string name = KitRecordingName(controller->IsSurvivalMode(), controller->currentLevel);
  const auto stored = ReplayStore::LoadGhost(name, error);
  if (!error.empty()) Log::Warning("The ghost of " + name + " is left out: " + error);
  if (stored) ghost_ = GhostBike::Attach(*race, *stored);
}

}  // namespace mtb
