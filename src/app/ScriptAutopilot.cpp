/*
 * Puts a RaceAutopilot on the player's bike and hands the controls back when switched off. SetOn
 * attaches or detaches at once, while Follow, called after each frame, attaches again when the
 * scene changes or no pilot is held. Attaching disables the touch and keyboard drivers; detaching
 * enables them again.
 */
#include "app/ScriptAutopilot.h"

#include "bike/MobileInputController.h"
#include "bike/bicycle_code.h"
#include "bike/keyboardControls.h"
#include "content/race/RaceAutopilot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "race/MTBManager.h"
#include "race/Player.h"

namespace mtb::app {
namespace {

constexpr int kSearchEveryFrames = 10;

void EnableDrivers(bool enabled) {
  for (auto* touch : Object::FindObjectsOfType<MobileInputController>()) touch->SetEnabled(enabled);
  for (auto* keys : Object::FindObjectsOfType<keyboardControls>()) keys->SetEnabled(enabled);
}

}  // namespace

void ScriptAutopilot::SetOn(bool on) {
  on_ = on;
  if (on) Attach();
  else Detach();
}

void ScriptAutopilot::Follow() {
  if (!on_) return;
  const int scene = SceneManager::GetActiveScene().handle;
  if (pilot_ && scene == sceneHandle_) return;
  // Within one scene a failed search is repeated only after ten frames: tried at frame 100, next
  // at 110. A scene change skips the wait.
  if (Time::frameCount() - lastTry_ < kSearchEveryFrames && scene == sceneHandle_) return;
  Attach();
}

void ScriptAutopilot::Attach() {
  lastTry_ = Time::frameCount();
  sceneHandle_ = SceneManager::GetActiveScene().handle;
  if (pilot_) return;
  for (MTBManager* race : Object::FindObjectsOfType<MTBManager>()) {
    bicycle_code* bike = race->player;
    if (!bike || !bike->gameObject()->activeInHierarchy()) continue;
    Player* tracker = nullptr;
    // Only a Player tied to this race counts; without one the pilot gets a null tracker.
    for (Player* p : bike->gameObject()->GetComponentsInChildren<Player>())
      if (p->gameManager.Get() == race) tracker = p;
    // Comes after the bike check, so a scene without a usable bike keeps its drivers enabled.
    EnableDrivers(false);
    auto* pilot = bike->gameObject()->AddComponent<RaceAutopilot>();
    pilot->hub = bike->outsideControls;
    pilot->bike = bike;
    pilot->tracker = tracker;
    pilot->gameManager = race;
    pilot_ = pilot;
    return;
  }
}

void ScriptAutopilot::Detach() {
  if (RaceAutopilot* pilot = pilot_) Object::Destroy(pilot);
  pilot_ = nullptr;
  EnableDrivers(true);
}

}  // namespace mtb::app
