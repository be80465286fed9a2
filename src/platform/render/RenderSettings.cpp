/*
 * Keeps one shared settings object, which an engine reset hook, registered on first use, returns
 * to its defaults.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"

namespace mtb {

RenderSettings& RenderSettings::Current() {
  static RenderSettings settings;
  static const bool hooked = [] {
    Engine::AddResetHook([] { settings = {}; });
    return true;
  }();
  (void)hooked;
  return settings;
}

}  // namespace mtb
