/*
 * Gives each engine its own mutable look settings, starting from the struct's defaults.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/PerEngine.h"

namespace mtb {

RenderSettings& RenderSettings::Current() {
  static PerEngine<RenderSettings> settings;
  return *settings;
}

}  // namespace mtb
