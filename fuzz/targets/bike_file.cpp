// A bike template file of assets/bikes/.
#include <cmath>

#include "FuzzSupport.h"
#include "content/bike/BikeTuning.h"
#include "platform/storage/Json.h"

using namespace mtb;

// Input that does not parse as JSON is passed over; the rest must either be refused by
// BikeTuning::Parse with a message or give usable numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const auto json = Json::Parse(fuzz::Text(data, size));
  if (!json) return 0;
  std::string error;
  const auto tuning = BikeTuning::Parse(*json, "fuzz", "fuzz.json", error);
  if (!tuning) {
    MTB_FUZZ_CHECK(!error.empty());
    return 0;
  }
  // NaN fails these comparisons too, but positive infinity would pass.
  MTB_FUZZ_CHECK(tuning->mass > 0 && tuning->wheelRadius > 0);
  MTB_FUZZ_CHECK(std::isfinite(tuning->bodyCentre.x) && std::isfinite(tuning->frontSensorPosition.z));
  return 0;
}
