/*
 * Forwards hand-test button presses to the game manager, which must decide what they do to the
 * level. The store button goes to the store manager instead, and only logs a warning when there is
 * none.
 */
#include "kit/Kivo_Demo.h"

#include "kit/GameManager.h"
#include "kit/Kivo_StoreManager.h"
#include "platform/core/Log.h"

namespace mtb {

void Kivo_Demo::TaskComplete() { GameManager::Instance().ObjectiveComplete(); }
void Kivo_Demo::GameLoose(int32_t index) { GameManager::Instance().GameLoose(index); }
void Kivo_Demo::PauseTimer() { GameManager::Instance().PauseTimer(); }
void Kivo_Demo::ResumeTimer() { GameManager::Instance().ResumeTimer(); }
void Kivo_Demo::SwitchPlayer(int32_t index) { GameManager::Instance().SwitchPlayer(index, true); }

void Kivo_Demo::OpenStore() {
  if (Kivo_StoreManager* store = Kivo_StoreManager::Instance()) store->OpenStore(false);
  else Log::Warning("StoreManager Instace not found !");
}

}  // namespace mtb
