#include "content/RegisterContent.h"

#include "content/FaderOverlay.h"

namespace mtb {

void RegisterAllContent() {
  static const bool registered = [] {
    FaderOverlay::Register();
    return true;
  }();
  (void)registered;
}

}  // namespace mtb
