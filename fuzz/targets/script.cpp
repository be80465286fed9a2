// The text of an `mtb script` file: it parses, or the first error is reported with its line.
#include <sstream>

#include "FuzzSupport.h"
#include "app/ScriptRunner.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  std::ostringstream out, err;
  app::ScriptRunner runner("fuzz.mtb", 60, out, err);
  if (!runner.Parse(fuzz::Text(data, size))) MTB_FUZZ_CHECK(err.str().rfind("fuzz.mtb:", 0) == 0);
  return 0;
}
