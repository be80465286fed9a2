// The project sync's two answers: the project's switches and its advert placements.
#include "FuzzSupport.h"
#include "crosspromo/ProjectSyncAnswers.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const std::string_view body = fuzz::Text(data, size);
  const ProjectSwitchesAnswer switches = ReadProjectSwitches(body);
  if (switches.status == AnswerStatus::Malformed) MTB_FUZZ_CHECK(!switches.error.empty());
  const PlacementsAnswer placements = ReadPlacements(body);
  if (placements.status == AnswerStatus::Malformed) MTB_FUZZ_CHECK(!placements.error.empty());
  return 0;
}
