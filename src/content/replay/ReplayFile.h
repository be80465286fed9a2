#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mtb {

// What the player's drivers held on the bike's controlHub during one physics step.
struct HubSample {
  float Vertical = 0;
  float Horizontal = 0;
  float VerticalMassShift = 0;
  float HorizontalMassShift = 0;
  bool rearBrakeOn = false;
  bool restartBike = false;
  bool fullRestartBike = false;
  bool reverse = false;

  // Bit for bit: a replay must feed the bike exactly what it had.
  bool SameBits(const HubSample& other) const;
};

// Consecutive physics steps with the same sample.
struct HubRun {
  uint32_t steps = 0;
  HubSample sample;
};

// The poses of every bike once a second, hashed: a replay that drifts from the race is caught.
struct PoseCheck {
  uint32_t step = 0;  // physics steps since the recording began, before this step ran
  uint64_t hash = 0;
};

// Which way the race was entered: a course race (`mtb race --level NAME`), a level of the game
// played through the kit (`mtb race --level N`), or a level of the game played in the window. A
// window race starts on a reseeded generator and a restarted clock at the gameplay scene's load,
// and its player's actions are kept as frame events.
enum class ReplayKind : uint8_t { Course = 0, Kit = 1, Window = 2 };

// What the player did to the level, besides riding, that changes how its time runs. The back key
// (Escape) pauses and resumes as the pause and resume buttons do, but is read later in the frame.
enum class ReplayAction : uint8_t { BriefClosed = 0, Paused = 1, Resumed = 2, CardClosed = 3, BackKey = 4 };

// An action at a frame: frames of the window's fixed frame time counted from the gameplay scene's
// load (0 is the first frame after it). It landed in that frame after its physics steps: before
// its Update, as a button's click does, or (the back key) after its Update, before LateUpdate.
struct ReplayEvent {
  uint32_t frame = 0;
  ReplayAction action = ReplayAction::BriefClosed;
  bool operator==(const ReplayEvent&) const = default;
};

// One recorded race: everything needed to run it again, and the checks that it ran the same.
struct Replay {
  ReplayKind kind = ReplayKind::Course;
  std::string buildVersion;  // the game's version that recorded it
  std::string level;         // course name, or the kit level: "level3", "survival"
  std::string rider;         // the player's rider as the race named it
  uint32_t seed = 1;         // the engine's random seed at the start of the run
  float frameSeconds = 1.0f / 60.0f;  // real time per frame
  float fixedSeconds = 0.02f;         // per physics step
  double timeLimit = 600;             // game seconds
  int32_t opponents = -1;             // grid slots; -1: the level's own riders
  float countdownSeconds = -1;        // -1: the level's countdown
  int32_t kitLevel = 0;               // kit races: level number (0 = survival)
  int32_t kitRider = 0;               // kit races: 1-based rider chosen in player selection, 0 = the level's
  int64_t recordedAtUnixSeconds = 0;
  // Kit races: the data directory's save and settings files as the race found them (the kit's
  // state decides what the level shows), so it replays in a copy and never touches the player's
  // own. Names are plain file names.
  std::vector<std::pair<std::string, std::string>> startFiles;
  // Window races: in frame order, the briefing's close first and only once.
  std::vector<ReplayEvent> events;
  std::vector<HubRun> runs;
  std::vector<PoseCheck> checks;

  uint32_t StepCount() const;
  // The sample of physics step `step`, or the last one past the end.
  HubSample SampleAt(uint32_t step) const;
  void Append(const HubSample& sample);  // one more step
};

// The file's bytes: a version header, the race's description, the run-length encoded steps and
// the pose checks (laid out in docs/replays.md).
std::string EncodeReplay(const Replay& replay);
// nullopt and the reason for a damaged, truncated or foreign file.
std::optional<Replay> DecodeReplay(std::string_view bytes, std::string& error);

}  // namespace mtb
