// The product server's project records ({"Data": [{"ProjectId", "ProjectVersion", "CheckList",
// "AdCompleted"}…]}), as read through JsonHelper. A list that reads is written and read back
// unchanged.
#include "FuzzSupport.h"
#include "crosspromo/ProjectMeta.h"
#include "kit/JsonHelper.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  std::string error;
  const auto list = JsonHelper::FromJson<ProjectMeta>(fuzz::Text(data, size), &error);
  if (!list) {
    MTB_FUZZ_CHECK(!error.empty());
    return 0;
  }
  const std::string written = JsonHelper::ToJson(*list);
  const auto again = JsonHelper::FromJson<ProjectMeta>(written);
  MTB_FUZZ_CHECK(again && JsonHelper::ToJson(*again) == written);
  return 0;
}
