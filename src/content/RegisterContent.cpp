#include "content/RegisterContent.h"

#include "content/FaderOverlay.h"
#include "content/KitSoundController.h"

namespace mtb {

void RegisterAllContent() {
  static const bool registered = [] {
    FaderOverlay::Register();
    KitSoundController::Register();
    return true;
  }();
  (void)registered;
}

}  // namespace mtb
