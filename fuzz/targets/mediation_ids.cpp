// The product server's list of mediation app keys ({"Data": [{"MediationKey", "Platform"}…]}), as
// read through JsonHelper. A list that reads is written and read back unchanged.
#include "FuzzSupport.h"
#include "crosspromo/MediationData.h"
#include "kit/JsonHelper.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  std::string error;
  const auto list = JsonHelper::FromJson<MediationData>(fuzz::Text(data, size), &error);
  if (!list) {
    MTB_FUZZ_CHECK(!error.empty());
    return 0;
  }
  const auto again = JsonHelper::FromJson<MediationData>(JsonHelper::ToJson(*list));
  MTB_FUZZ_CHECK(again && again->size() == list->size());
  for (size_t i = 0; i < list->size(); ++i)
    MTB_FUZZ_CHECK((*again)[i].MediationKey == (*list)[i].MediationKey && (*again)[i].Platform == (*list)[i].Platform);
  return 0;
}
