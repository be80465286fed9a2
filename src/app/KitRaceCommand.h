#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "content/replay/ReplayFile.h"

namespace mtb {
class ReplayPlayback;
}

namespace mtb::app {

// `mtb race` through the game kit: `--level N` (a number) plays level N of the gameplay scene as
// if chosen in level selection, `--survival` plays the survival level, `--rider K` enters through
// player selection with rider K. The player's rider rides on the race's autopilot; the run ends
// when the level's result screen shows (or at --time-limit), and the report adds what the kit
// made of it: rewards paid, the saved level and coins, the result panel and the kit's game state.
bool IsKitRace(const CommandArgs& args);
int RunKitRace(const CommandArgs& args);
// `mtb replay` of a kit race: the level played again in a copy of the data directory as the race
// found it, with the recorded inputs on the player's bike.
int ReplayKitRace(const CommandArgs& args, const Replay& replay);

// The kit's save and settings files as they are now, as the replay's start files.
void ReadStartFiles(Replay& replay);
// The replay's start files (the save and settings the race found) written into `directory`.
void WriteStartFiles(const Replay& replay, const std::filesystem::path& directory);
// A kit race's replay to watch frame by frame (the window): the level entered in the running
// engine as the race entered it, the recorded inputs on the player's bike. The engine must be a
// fresh one seeded with the replay's seed, on a data directory holding only its start files.
// Null and `error` when this game cannot play it.
std::unique_ptr<ReplayPlayback> WatchKitReplay(const Replay& replay, std::string& error);

}  // namespace mtb::app
