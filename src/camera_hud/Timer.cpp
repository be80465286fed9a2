/*
 * Counts down in Update, which refreshes the label through DisplayTime; the frame after the time
 * runs out it shows "GO", sets startGame and schedules Deactivate, once, because timerIsRunning is
 * cleared.
 */
#include "camera_hud/Timer.h"

#include <cmath>
#include <string>

#include "kit/GameManager.h"
#include "kit/Kivo_SFXController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "race/MTBManager.h"

namespace mtb {

void Timer::Start() {
  timerIsRunning = true;
  timeToTick = static_cast<int>(timeRemaining);
  gameManager = Object::FindObjectOfType<MTBManager>();
}

void Timer::Update() {
  if (!timerIsRunning) return;
  if (timeRemaining > 0) {
    timeRemaining -= Time::deltaTime();
    DisplayTime(timeRemaining);
    return;
  }
  Log::Info("Time has run out!");
  timeRemaining = 0;
  timerIsRunning = false;
  if (timeText) timeText->SetText("GO");
  if (gameManager) gameManager->startGame = true;
  Invoke(&Timer::Deactivate, 1.0f);
}

void Timer::Deactivate() { gameObject()->SetActive(false); }

void Timer::DisplayTime(float seconds) {
  // Shifted by one so the label reads 3, 2, 1 and then 0 for the last moment before "GO".
  const int shown = static_cast<int>(std::floor(std::fmod(seconds + 1, 60.0f)));
  if (timeText) timeText->SetText(std::to_string(shown));
  // The label keeps one number for many frames, and lowering timeToTick lets it tick only on the
  // first: from 3 s, a reading of 2.98 shows 3 and ticks, then the next tick waits for 2.
  if (timeToTick != shown) return;
  --timeToTick;
  if (GameManager::IsSFXControllerAvailable()) Kivo_SFXController::Instance()->PlaySingleSFX(SoundType::CountDown);
}

}  // namespace mtb
