/*
 * Runs a background scene load behind a progress display and decides when the loaded scene may
 * appear. Start prepares the visuals, starts the load coroutine and asks for the adverts. Once
 * StartLevelLoad has filled Async, Update moves the fill and starts ActivateLevel when fill and
 * real progress are both far enough.
 */
#include "screens/Kivo_LoadingScreen.h"

#include <string>

#include "ads/AdsManager.h"
#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "kit/KitScenes.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SFXController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "screens/fader/FadeSystem.h"

namespace mtb {

void Kivo_LoadingScreen::Start() {
  InitializeController();
  StartCoroutine(StartLevelLoad());
  InitializeAds();
}

void Kivo_LoadingScreen::InitializeController() {
  if (GameObject* bar = LoadingBar) bar->SetActive(false);
  if (GameObject* icon = LoadingIcon) icon->SetActive(false);
  if (!LoadingBarFill)
    Log::Error("Kivo_LoadingScreen: no LoadingBarFill image; the load runs on without a visible bar");
  SetFill(0);
  GameObject* shown = LoadingType == LoadingTypes::Icon ? LoadingIcon.Get() : LoadingBar.Get();
  if (shown) shown->SetActive(true);
}

void Kivo_LoadingScreen::InitializeAds() {
  if (auto placement = KivoSettings::GetPlacementByName(PlacementNames::LoadingScreen))
    AdsManager::ShowAds(*placement);
  else
    SharedUtils::ShowWarning_Kivo(std::string("Placement not defined for ") + "LoadingScreen" + " in KivoSettings !");
  AdsManager::ShowCrosspromoNativeAd();
}

Routine Kivo_LoadingScreen::StartLevelLoad() {
  co_await WaitForSeconds(DelayTime);
  // NextSceneToLoad is read after the delay, so it must be set before then, as
  // Kivo_MainMenu::LoadNextScene does.
  Async = SceneManager::LoadSceneAsync(EnumName(GameManager::Instance().NextSceneToLoad));
  if (!Async) co_return;  // an unknown scene: logged by the scene manager
  Async->SetAllowSceneActivation(false);
  co_await *Async;
}

float Kivo_LoadingScreen::Fill() const {
  if (const Image* image = LoadingBarFill) return image->fillAmount();
  return fill_;
}

void Kivo_LoadingScreen::SetFill(float amount) {
  fill_ = Mathf::Clamp01(amount);
  if (Image* image = LoadingBarFill) image->SetFillAmount(fill_);
}

void Kivo_LoadingScreen::Update() {
  // Async is null during the delay and stays null for an unknown scene; the bar then rests at 0.
  if (!Async || Async->isDone()) return;
  const float f = Fill();
  const float p = Async->progress();
  const float dt = Time::deltaTime();
  // Fill 0.5, progress 0.9 and a 0.02 s frame give 0.5 + 0.4 * 0.02 = 0.508.
  if (f < 0.8f) {
    // The bar trails the real progress until it is well on its way.
    SetFill(Mathf::Lerp(f, p, dt));
    return;
  }
  if (f != 1.0f) SetFill(Mathf::Lerp(f, 1.0f, 5 * dt));
  // The step towards 1 shrinks as the fill nears it, hence the 0.98 threshold. LevelLoadComplete
  // keeps later frames from starting ActivateLevel again while it waits.
  if (Fill() >= 0.98f && p >= 0.9f && !LevelLoadComplete) {
    LevelLoadComplete = true;
    StartCoroutine(ActivateLevel());
  }
}

Routine Kivo_LoadingScreen::ActivateLevel() {
  if (GameManager::Instance().NextSceneToLoad == Scenes::GamePlay && GameManager::IsSFXControllerAvailable())
    Kivo_SFXController::Instance()->CrossFadeMusicLoop(SoundType::GamePlayMusic);
  AdsManager::HideCrosspromoNativeAd();
  AdsManager::HideBanner();
  // The fader gets no scene name because the switch itself happens through Async below.
  if (FadeSystem* fader = FadeSystem::Instance()) fader->LoadScene(std::nullopt);
  co_await WaitForSeconds(1.0f);
  Async->SetAllowSceneActivation(true);
  co_await NextFrame();
}

}  // namespace mtb
