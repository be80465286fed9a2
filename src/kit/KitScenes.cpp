/*
 * Changes scene by name through the fader when there is one and directly otherwise, so the load is
 * requested either way.
 */
#include "kit/KitScenes.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "screens/fader/FadeSystem.h"

namespace mtb {

void LoadSceneThroughFader(const std::string& sceneName) {
  if (FadeSystem* fader = FadeSystem::Instance()) {
    fader->LoadScene(sceneName);
    return;
  }
  Log::Error("No screen fader: loading " + sceneName + " without a fade");
  SceneManager::LoadScene(sceneName);
}

}  // namespace mtb
