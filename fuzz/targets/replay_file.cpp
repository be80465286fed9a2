// A replay file (DecodeReplay), as found and with its trailer made to match so that the body is
// read too. A replay that reads has plain start file names and times in the game's ranges, and
// written again it reads back with every step's input and every pose check bit for bit.
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "content/replay/ReplayFile.h"

using namespace mtb;

namespace {


void Check(std::string_view bytes) {
  std::string error;
  const auto replay = DecodeReplay(bytes, error);
  if (!replay) {
    MTB_FUZZ_CHECK(!error.empty());
    return;
  }
  MTB_FUZZ_CHECK(replay->frameSeconds >= 0.001f && replay->frameSeconds <= 1);
  MTB_FUZZ_CHECK(replay->fixedSeconds >= 0.001f && replay->fixedSeconds <= 0.1f);
  for (const auto& [name, content] : replay->startFiles)
    MTB_FUZZ_CHECK(!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..");
  const auto again = DecodeReplay(EncodeReplay(*replay), error);
  MTB_FUZZ_CHECK(again);
  MTB_FUZZ_CHECK(again->StepCount() == replay->StepCount());
  MTB_FUZZ_CHECK(again->runs.size() == replay->runs.size());
  for (size_t k = 0; k < replay->runs.size(); ++k) {
    MTB_FUZZ_CHECK(again->runs[k].steps == replay->runs[k].steps);
    MTB_FUZZ_CHECK(again->runs[k].sample.SameBits(replay->runs[k].sample));
  }
  MTB_FUZZ_CHECK(again->events == replay->events);
  MTB_FUZZ_CHECK(again->checks.size() == replay->checks.size());
  for (size_t k = 0; k < replay->checks.size(); ++k)
    MTB_FUZZ_CHECK(again->checks[k].step == replay->checks[k].step && again->checks[k].hash == replay->checks[k].hash);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const std::string_view bytes = fuzz::Text(data, size);
  Check(bytes);
  if (const std::optional<std::string> sealed = fuzz::Resealed(bytes)) Check(*sealed);
  return 0;
}
