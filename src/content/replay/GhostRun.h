#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace mtb {

// Where the player's bike was at the start of one physics step.
struct GhostPose {
  Vector3 position;
  Quaternion rotation;
};

// The best finished run of a level: the player's bike, step by step, and when it passed each
// checkpoint, for a later race to ride against.
struct GhostRun {
  std::string level;
  std::string rider;
  int completionTime = 0;                // race clock at the finish (five per game second)
  float fixedSeconds = 0.02f;            // per pose
  std::vector<uint32_t> checkpointSteps;  // physics steps from the release to each passed checkpoint
  std::vector<GhostPose> poses;           // one per physics step, from the race's release (countdown over)

  // The pose `step` steps (fractional) after the start, interpolated; the last past the end.
  GhostPose PoseAt(double step) const;
};

// "+1.24 s" behind the ghost, "-0.50 s" ahead of it.
std::string GapLabel(double seconds);

std::string EncodeGhost(const GhostRun& ghost);
std::optional<GhostRun> DecodeGhost(std::string_view bytes, std::string& error);

}  // namespace mtb
