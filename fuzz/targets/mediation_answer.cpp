// The product server's answer to the mediation id request (two lines of rows), read as the
// mediation controller reads it, and the masked form in which a failure answer is logged.
#include "FuzzSupport.h"
#include "ads/MediationAnswer.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const std::string body(fuzz::Text(data, size));
  std::string reason;
  if (!MediationAnswer::Parse(body, reason)) MTB_FUZZ_CHECK(!reason.empty());
  const std::string logged = MediationAnswer::Loggable(body);
  MTB_FUZZ_CHECK(logged.size() <= 300 + 3);  // the cut and its ellipsis
  return 0;
}
