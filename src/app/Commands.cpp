/*
 * Turns the program's arguments into one command run and an exit status. The command table drives
 * the whole path: Main finds the entry named by the first word, parses the rest with that entry's
 * options, checks the number of positional words and finally calls its function. Between parsing
 * and the call it prepares what commands share, in a fixed order: data directory, log echo,
 * directory lock, configuration. The help text and the usage errors are printed from the same
 * table.
 */
#include "app/Commands.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "app/BalanceCommand.h"
#include "app/DemoCommand.h"
#include "app/LevelsCommand.h"
#include "app/NotificationsCommand.h"
#include "app/PlayCommand.h"
#include "app/PromoCommand.h"
#include "app/RaceCommand.h"
#include "app/ReplayCommand.h"
#include "app/RideCommand.h"
#include "app/SaveCommand.h"
#include "app/ScriptCommand.h"
#include "platform/config/Config.h"
#include "platform/core/Log.h"
#include "platform/storage/DataDirectoryLock.h"
#include "platform/storage/PersistentData.h"

namespace mtb::app {

// Built on the first call and kept for the life of the program, so Main may hold a pointer to an
// entry. Help lists commands in this order.
const std::vector<CommandSpec>& AllCommands() {
  // Each entry gives name, usage, summary, options, least and greatest number of positional words,
  // and the function. An option with an empty value name is a flag, and a third field of true
  // makes it repeatable. The usage text is separate from the option list, so a new option has to
  // go into both. Options common to all commands, such as --seed and --server, may appear in a
  // usage text without being listed. Subcommand words count as positional: "level check FILE"
  // needs at least 2.
  static const std::vector<CommandSpec> commands = {
      {"demo", "[--seconds S]",
       "run a small headless scene of moving, scheduling objects and report frames, fixed steps and wall time",
       {{"seconds", "S"}}, 0, 0, RunDemo},
      {"play", "[--scene NAME | --level N] [--windowed WxH | --fullscreen] [--touch] [--screenshot FILE [--after S]] "
               "[--script FILE] [--replay FILE]",
       "play the game in a window (the default command): from the splash screen, a scene or a level; --touch shows the "
       "on-screen driving buttons; --screenshot saves the window as a PNG after S seconds of the game's clock "
       "(default 3) and exits; --script runs a scene script in the window (its screenshot FILE command saves one). "
       "--replay shows a recorded race, of a level or a course (Space or P pause, - or [ slower, + or ] faster, "
       "0.25x to 4x; L the camera views; the player's keys do not drive it). Exit 2 when no window can open (no "
       "display) or the replay file is damaged, truncated or foreign",
       {{"scene", "NAME"}, {"level", "N"}, {"windowed", "WxH"}, {"fullscreen", ""}, {"touch", ""}, {"screenshot", "FILE"},
        {"after", "S"}, {"script", "FILE"}, {"replay", "FILE"}},
       0, 0, RunPlay},
      {"promo", "sync --server URL [--project-id N] [--signature S] [--platform P] [--brand B] [--category C] "
                "[--http-timeout S] [--show KIND]... [--json]",
       "run one start of the monetization layer headless against a product server (project sync, consent, mediation "
       "ids, cross-promotion catalogue and downloads into the data directory), then show each KIND; exit 0 when the "
       "catalogue was fetched, 1 when the start stopped",
       {{"project-id", "N"}, {"signature", "S"}, {"platform", "P"}, {"brand", "B"}, {"category", "C"},
        {"http-timeout", "S"}, {"show", "KIND", true}, {"json", ""}},
       1, 1, RunPromo},
      {"race", "--level NAME|N | --survival [--rider K] [--opponents N] [--countdown S] [--effort F] [--time-limit S] [--seed N] [--ghost] [--json] [--stats]",
       "race the player's bike on the autopilot against computer riders headless; print every bike's result and the "
       "race's outcome; exit 1 when the time limit (default 600 game seconds) ends it before every bike finished. "
       "A level number N, --survival or --rider K plays that level of the game through the kit (rider K chosen in "
       "player selection) and adds the rewards, the saved level and coins and the result panel; exit 1 when the "
       "time limit ends it before the result screen. --effort F is the autopilot's share of the full pedal (0 to 1, "
       "default 1). --stats adds the share of wall time per part of the game and the heap allocations per frame. "
       "Every race is recorded to the data directory's replays/ (the newest 20 kept) and the best finished run of "
       "each level kept as its ghost; --ghost races against it and reports the time gap at every checkpoint",
       {{"level", "NAME|N"}, {"survival", ""}, {"rider", "K"}, {"opponents", "N"}, {"countdown", "S"}, {"effort", "F"}, {"time-limit", "S"},
        {"json", ""}, {"ghost", ""}, {"stats", ""}},
       0, 0, RunRace},
      {"replay", "FILE [--verify] [--json]",
       "run a recorded race again headless and print its result as mtb race did; --verify checks every pose check "
       "and exits 1 with the first step that differs; exit 2 on a damaged, truncated or foreign file",
       {{"verify", ""}, {"json", ""}}, 1, 1, RunReplayCommand},
      {"ride", "--course NAME [--seconds S] [--at T:FIELD=VALUE]... [--key T:KEY[:HOLD]]... [--sample DT] [--json]",
       "ride the player's bike on a course headless with timed controlHub fields and keys; print samples and a summary",
       {{"course", "NAME"}, {"seconds", "S"}, {"at", "T:FIELD=VALUE", true}, {"key", "T:KEY[:HOLD]", true},
        {"sample", "DT"}, {"json", ""}},
       0, 0, RunRide},
      {"save", "show|reset [--json]",
       "show the save file (path, level, coins, riders, counters, volumes; loaded, created or reset), or reset it to a fresh one",
       {{"json", ""}}, 1, 1, RunSave},
      {"script", "FILE|- [--json]",
       "run a scene script headless (scene, wait, wait-real, frames, timescale, click, slide, key, answer, autopilot, "
       "await-scene, await-active, expect-scene, expect-dialogue, expect-text, expect-active, expect-interactable, "
       "expect-log, mark, expect-call, expect-no-call, expect-quit, print, dump; adverts and consent: ads, kit, tg, "
       "placement, pause, resume, wait-web, expect-log-count, expect); exit 1 at the first failure, 2 on a syntax error; --json ends with a summary line (scenes passed, service calls, quit)",
       {{"json", ""}}, 1, 1, RunScript},
      {"levels", "[--json]",
       "list the game's levels and survival level: name, length, climb, rivals, time limit and rewards; a level the "
       "game refuses is listed with its problems (exit 1)",
       {{"json", ""}}, 0, 0, RunLevels},
      {"level", "check FILE...",
       "check level files without playing them: one line per problem (FILE: FIELD: what is wrong); exit 0 when all "
       "are good, 1 when any has a problem, 2 when a file cannot be read",
       {}, 2, 100000, RunLevel},
      {"balance", "[--levels A-B] [--races N] [--seed S] [--jobs J] [--json|--markdown]",
       "race N seeded races per level headless (default 20, levels 1 to the last), the player's bike on the race "
       "autopilot, J races at a time in worker processes; report per level the rivals' finish rate, the autopilot's "
       "win rate, median and 90th-percentile finishing times, crashes and respawns per km, the longest stuck time and "
       "the coins a win pays, with the wall time; progress on stderr",
       {{"levels", "A-B"}, {"races", "N"}, {"jobs", "J"}, {"json", ""}, {"markdown", ""}}, 0, 0, RunBalance},
      {"notifications", "[--json]",
       "list the local notifications pending in the data directory (message, title, fire date, repeat, …)",
       {{"json", ""}}, 0, 0, RunNotifications},
  };
  return commands;
}

namespace {

// Takes the stream because requested help belongs on standard output, while the same text after a
// mistake goes to stderr.
void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: mtb <command> [options]\n\ncommands:\n");
  for (const CommandSpec& c : AllCommands()) {
    std::fprintf(out, "  mtb %s %s\n      %s\n", c.name.c_str(), c.usage.c_str(), c.summary.c_str());
  }
  // Unlike the command list above, this part is written by hand and has to be kept in step with
  // the options CommandArgs accepts.
  std::fprintf(out,
               "\ncommon options:\n"
               "  --data-dir DIR           keep saves and settings in DIR (default $MTB_DATA_DIR or ~/.local/share/ridgeline-mtb)\n"
               "  --seed N                 seed of the random generator (default 1)\n"
               "  --frames-per-second N    headless frame rate (default 60)\n"
               "  --server URL             the product server's base address (short for --config productServer=URL)\n"
               "  --verbose                the game's info lines on stderr too (warnings and errors always go there)\n"
               "  --config KEY=VALUE       override one configuration value (repeatable; keys of assets/config.json)\n"
               "  --help                   this text\n");
}

// Reports a bad command line and returns 2, so callers can return its result directly. With a
// known command it prints that command's usage line; with a null one, the full help.
int UsageFailure(const std::string& message, const CommandSpec* command) {
  std::fprintf(stderr, "mtb: %s\n", message.c_str());
  if (command)
    std::fprintf(stderr, "usage: mtb %s %s\n", command->name.c_str(), command->usage.c_str());
  else
    PrintUsage(stderr);
  return 2;
}

}  // namespace

// Returns 0 for help, 2 for a bad command line or configuration, 1 when the data directory cannot
// be locked or a command throws another exception, and otherwise the command's own status.
int Main(int argc, char** argv) {
  // Leaves out the program name: "mtb race --seed 7" gives race, --seed and 7.
  std::vector<std::string> words(argv + 1, argv + argc);
  // Without a command the game opens in its window.
  if (words.empty()) words.push_back("play");
  // Looks at the first word alone, which must be a command or a request for help. An option placed
  // before the command, as in "mtb --seed 7 race", is therefore reported as an unknown command.
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    PrintUsage(stdout);
    return 0;
  }
  const CommandSpec* command = nullptr;
  // The loop does not stop at a match, so a duplicated name would select the later entry; names in
  // the table have to be unique.
  for (const CommandSpec& c : AllCommands())
    if (c.name == words[0]) command = &c;
  if (!command) return UsageFailure("unknown command '" + words[0] + "'", nullptr);
  // With the name gone, the rest is options and positional words: "save show --json" leaves show
  // as the one positional word that the table asks for.
  words.erase(words.begin());
  // Help is looked for before parsing, so it is printed even when other words are wrong, and
  // without touching the data directory. A bare "help" is not recognised here, since it could be a
  // positional word.
  for (const std::string& w : words)
    if (w == "--help" || w == "-h") {
      std::printf("usage: mtb %s %s\n  %s\n", command->name.c_str(), command->usage.c_str(), command->summary.c_str());
      return 0;
    }
  // The block covers the command's run as well as the parsing, so a UsageError thrown while a
  // command reads its options is also answered with the usage line and status 2.
  try {
    CommandArgs args = CommandArgs::Parse(words, command->options);
    const int positional = static_cast<int>(args.positional().size());
    if (positional < command->minPositional || positional > command->maxPositional) {
      // The greatest count is also the index of the first surplus word. "mtb replay a b" allows 1,
      // so the word at index 1, b, is named; the index is valid because the count is above it.
      if (positional > command->maxPositional)
        return UsageFailure("unexpected argument '" + args.positional()[command->maxPositional] + "'", command);
      // Reached when there are too few words: "mtb level check" has 1 where 2 are needed.
      return UsageFailure("missing argument", command);
    }
    // Has to precede the lock, which is taken on whatever PersistentData::Location() returns.
    // Without the option the default location stays in force.
    if (args.common.dataDir) PersistentData::SetDirectory(*args.common.dataDir);
    // A command's report is its standard output; the game's own warnings and errors go to stderr
    // whatever the command, so a run that went wrong never looks clean.
    Log::SetEcho(true);
    Log::SetEchoLevel(args.common.verbose ? LogLevel::Info : LogLevel::Warning);
    // Held until the command returns (or the process dies): a second game on the same data
    // directory would overwrite this one's save with its own. Taken before anything reads the
    // directory, so one that cannot be used is reported once, in one line.
    DataDirectoryLock lock;
    std::string lockError;
    // Status 1 and no usage text, because the command line itself was fine.
    if (!lock.Acquire(PersistentData::Location(), &lockError)) {
      std::fprintf(stderr, "mtb: %s\n", lockError.c_str());
      return 1;
    }
    // The --config values are handed over before Load, so they are already known when the
    // configuration is read. A failed load counts as a usage error, since a bad override can be
    // its cause.
    Config::SetCommandLine(args.common.config);
    if (std::string error; !Config::Load(&error)) return UsageFailure(error, command);
    // The lock and the parsed arguments are locals of this block, so both outlive the call.
    return command->run(args);
  } catch (const UsageError& e) {
    // This handler has to stay ahead of the one for std::exception: UsageError derives from it
    // through std::runtime_error and would otherwise end with status 1 and no usage line.
    return UsageFailure(e.what(), command);
  } catch (const std::exception& e) {
    // Names the command in front of the message, so a failure in a script that runs several
    // commands can be traced to the right one.
    std::fprintf(stderr, "mtb %s: %s\n", command->name.c_str(), e.what());
    return 1;
  }
}

}  // namespace mtb::app
