// The mediation settings asset (Resources/.../TGSettings.json) as authored.
#include "FuzzSupport.h"
#include "ads/TGSettings.h"
#include "platform/storage/Json.h"

using namespace mtb;

// Input that parses as JSON is read into a new TGSettings, and the returned flag must agree with
// the error text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const auto json = Json::Parse(fuzz::Text(data, size));
  if (!json) return 0;
  TGSettings settings;
  std::string error;
  const bool read = settings.ReadJson(*json, error);
  // The string was empty before ReadJson, so text in it comes from this read.
  MTB_FUZZ_CHECK(read == error.empty());
  return 0;
}
