#include "screens/fader/FadeSystem.h"

#include "crosspromo/SharedUtils.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"

namespace mtb {
namespace {

Ref<FadeSystem>& Live() {
  static PerEngine<Ref<FadeSystem>> instance;
  return *instance;
}

}  // namespace

FadeSystem* FadeSystem::Instance() { return Live().Get(); }

void FadeSystem::Awake() {
  if (FadeSystem* first = Live().Get(); first && first != this) {
    Object::DestroyImmediate(gameObject());
    return;
  }
  Live() = this;
  InitializeOverlay();
  Object::DontDestroyOnLoad(gameObject());
}

void FadeSystem::InitializeOverlay() {
  const char* path = nullptr;
  switch (SharedUtils::GameOrientation()) {
    case Orientation::Landscape: path = kLandscapeOverlay; break;
    case Orientation::Portrait: path = kPortraitOverlay; break;
  }
  if (path) {
    if (const Prefab* overlay = Resources::LoadPrefab(path)) {
      Object::Instantiate(*overlay, transform());
    } else {
      Log::Error(std::string("FadeSystem: the overlay template \"") + path +
                 "\" is not registered; scene changes will not fade");
    }
  }
  fadeAnim = GetComponentInChildren<Animator>();
}

void FadeSystem::LoadScene(std::optional<std::string> sceneName) {
  if (sceneName) SceneName = std::move(sceneName);
  OnSceneLoaded.Add(this, &FadeSystem::OnLoadSceneCompleted);
  if (Animator* animator = fadeAnim) {
    animator->SetTrigger(kFadeOutTrigger);
  } else {
    // Without an overlay nothing would ever report the screen covered: change scenes at once.
    OnSceneLoaded.Invoke();
  }
}

void FadeSystem::OnLoadSceneCompleted() {
  if (SceneName) SceneManager::LoadScene(*SceneName);
  OnSceneLoaded.Remove(this, &FadeSystem::OnLoadSceneCompleted);
  SceneName.reset();
  if (Animator* animator = fadeAnim) {
    // A fade-out asked for while the screen was already covering is served by this one (its
    // handler ran with it); left set, the trigger would cover the screen again with nothing
    // left to uncover it.
    animator->ResetTrigger(kFadeOutTrigger);
    animator->SetTrigger(kFadeInTrigger);
  }
}

}  // namespace mtb
