// The kit settings asset (Resources/PellixInteractive/KivoKit/KivoSettings.json) as authored.
#include <cmath>

#include "FuzzSupport.h"
#include "kit/KivoSettings.h"
#include "platform/storage/Json.h"

using namespace mtb;

// Input that parses as JSON is read into a fresh KivoSettings, whose outcome and time scales are
// then checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const auto json = Json::Parse(fuzz::Text(data, size));
  if (!json) return 0;
  KivoSettings settings;
  std::string error;
  const bool read = settings.ReadJson(*json, error);
  // Success with a message aborts, and so does failure without one.
  MTB_FUZZ_CHECK(read == error.empty());
  // Zero and negative scales pass; NaN and infinity abort.
  if (read) MTB_FUZZ_CHECK(std::isfinite(settings.DefaultTimeScale) && std::isfinite(settings.PauseTimeScale));
  return 0;
}
