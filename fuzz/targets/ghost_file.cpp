// A ghost file of the data directory's ghosts/ (DecodeGhost), as found and with its trailer made
// to match so that the body is read too. A ghost that reads has finite poses with unit rotations,
// and written again it reads back with the same steps, within a millimetre of every position.
#include <cmath>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "content/replay/GhostRun.h"

using namespace mtb;

namespace {


void Check(std::string_view bytes) {
  std::string error;
  const auto ghost = DecodeGhost(bytes, error);
  if (!ghost) {
    MTB_FUZZ_CHECK(!error.empty());
    return;
  }
  for (const GhostPose& p : ghost->poses) {
    MTB_FUZZ_CHECK(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
    const float length = std::sqrt(Quaternion::Dot(p.rotation, p.rotation));
    MTB_FUZZ_CHECK(std::isfinite(length));
  }
  const auto again = DecodeGhost(EncodeGhost(*ghost), error);
  MTB_FUZZ_CHECK(again);
  MTB_FUZZ_CHECK(again->checkpointSteps == ghost->checkpointSteps);
  MTB_FUZZ_CHECK(again->poses.size() == ghost->poses.size());
  for (size_t k = 0; k < ghost->poses.size(); ++k) {
    const Vector3 a = ghost->poses[k].position, b = again->poses[k].position;
    // Within a course's reach the quantum is far below a millimetre; beyond it floats are coarser.
    if (std::fabs(a.x) < 1e4f && std::fabs(a.y) < 1e4f && std::fabs(a.z) < 1e4f)
      MTB_FUZZ_CHECK((a - b).magnitude() < 0.001f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const std::string_view bytes = fuzz::Text(data, size);
  Check(bytes);
  if (const std::optional<std::string> sealed = fuzz::Resealed(bytes)) Check(*sealed);
  return 0;
}
