/*
 * Calls the registration function of every content module it includes, once per process, behind a
 * single entry point.
 */
#include "content/RegisterContent.h"

#include "content/ConsentDialogueTemplate.h"
#include "content/FaderOverlay.h"
#include "content/KitSoundController.h"
#include "content/crosspromo/PellixAdsTemplates.h"
#include "content/kit/GamePlayScene.h"
#include "content/kit/PlayerSelectionScene.h"
#include "content/kit/StoreTemplate.h"
#include "content/menus/MenuScenes.h"

namespace mtb {

void RegisterAllContent() {
  // The initialiser of a static local runs on the first call only, and concurrent first callers
  // wait for it; the value itself carries no information.
  static const bool registered = [] {
    FaderOverlay::Register();
    KitSoundController::Register();
    StoreTemplate::Register();
    PlayerSelectionScene::Register();
    GamePlayScene::Register();
    menu_scenes::RegisterMenuScenes();
    ConsentDialogueTemplate::Register();
    PellixAdsTemplates::Register();
    return true;
  }();
  (void)registered;
}

}  // namespace mtb
