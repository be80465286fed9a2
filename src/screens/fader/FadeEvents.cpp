/*
 * Passes the overlay's animation event on to the live fader, provided one exists and has handlers.
 */
#include "screens/fader/FadeEvents.h"

#include "screens/fader/FadeSystem.h"

namespace mtb {

void FadeEvents::OnFadeCompleted() {
  FadeSystem* fader = FadeSystem::Instance();
  if (fader && !fader->OnSceneLoaded.IsEmpty()) fader->OnSceneLoaded.Invoke();
}

}  // namespace mtb
