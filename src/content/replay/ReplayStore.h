#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "content/replay/GhostRun.h"
#include "content/replay/ReplayFile.h"

namespace mtb {

// Replays and ghosts in the persistent data directory: "replays/<level>-<time>.mtbr" (the newest
// 20 kept) and "ghosts/<level>.mtbg" (the best finished run of each level). Every file is written
// atomically.
class ReplayStore {
 public:
  static constexpr size_t kKeptReplays = 20;

  static std::filesystem::path ReplayDirectory();
  static std::filesystem::path GhostPath(const std::string& level);

  // The path written, or nullopt and `error`. Older replays beyond the newest 20 are removed.
  static std::optional<std::filesystem::path> SaveReplay(const Replay& replay, std::string& error);
  static std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::string& error);

  // The level's ghost; nullopt with an empty `error` when there is none yet.
  static std::optional<GhostRun> LoadGhost(const std::string& level, std::string& error);
  // Keeps `run` as the level's ghost when it is faster than the one stored (or there is none);
  // true when it was written.
  static bool KeepIfBest(const GhostRun& run, std::string& error);
};

// What replays and ghosts of the game's own levels are named by: "level3", "survival".
std::string KitRecordingName(bool survival, int level);

}  // namespace mtb
