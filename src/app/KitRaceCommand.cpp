#include "app/KitRaceCommand.h"
#include "app/HeadlessGame.h"
#include "app/LevelActions.h"
#include "app/RaceReport.h"
#include "app/ReplayRecording.h"
#include "content/replay/ReplayStore.h"
#include "app/RaceStats.h"
#include "app/ScratchDirectory.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "content/kit/GamePlayScene.h"
#include "content/kit/KitLevel.h"
#include "content/kit/PlayerSelectionScene.h"
#include "content/kit/RiderRoster.h"
#include "content/levels/LevelFile.h"
#include "content/race/RaceRun.h"
#include "content/replay/ReplayPlayback.h"
#include "crosspromo/EnumNames.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "kit/Kivo_PlayerSelection.h"
#include "kit/Kivo_SaveSystem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "screens/tutorial/GameTutorial.h"

namespace mtb::app {
namespace {

// Scene changes go through the fader's fade-out; this is far more than it takes.
constexpr double kSceneChangeSeconds = 30;

// Filled from the command line by ReadRequest or from a replay by ReplayKitRace; Complete then
// checks it and adds the last three fields.
struct KitRequest {
  bool survival = false;
  int level = 1;
  // When unset, the scene is loaded directly and the level's own primary rider is expected.
  std::optional<int> rider;  // 1-based: enter through player selection
  double timeLimit = 600;    // game seconds from the gameplay scene's start
  float effort = 1;          // the autopilot's share of the full pedal
  float frameSeconds = 1.0f / 60.0f;
  // What the run must end up playing, or it did not play what was asked.
  std::string levelFile;
  std::string levelName;
  std::string riderName;
};

struct KitOutcome {
  RaceResult race;
  int level = 0;
  std::string levelName;
  std::string rider;
  std::vector<Kivo_GameController::PaidReward> rewards;
  // Zero also stands for a save file that is absent, is not a JSON object or lacks the key; the
  // same goes for the coins.
  int savedLevel = 0;
  int savedCoins = 0;
  std::string panel = "none";
  std::string gameState;
  bool ended = false;  // the result screen was reached within the time limit
};

// "3", "-1", "+2": a level number (range-checked later), not a course name.
bool IsNumber(const std::string& text) {
  // Skips one leading sign. A sign with nothing after it is no number, and neither is an empty
  // text or "3a".
  const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  return digits < text.size() && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Finds the level file, its name and the rider's name the run must end up playing.
void Complete(KitRequest& request) {
  std::string error;
  const auto settings = GameplaySettings::Load(error);
  if (!settings) throw std::runtime_error(error);
  const auto roster = RiderRoster::Load(error);
  if (!roster) throw std::runtime_error(error);
  const int levels = static_cast<int>(settings->levels.size());
  // ReadRequest has already bounded command line values, but a replay's level and rider arrive
  // here unchecked.
  if (!request.survival && (request.level < 1 || request.level > levels))
    throw std::runtime_error("the game has no level " + std::to_string(request.level));
  if (request.rider && (*request.rider < 1 || *request.rider > static_cast<int>(roster->riders.size())))
    throw std::runtime_error("the game has no rider " + std::to_string(*request.rider));
  // The gameplay scene leaves out a level it cannot read and plays on; asked for that level, the
  // run says so instead of racing whatever took its place.
  const std::string what = request.survival ? "the survival level" : "level " + std::to_string(request.level);
  // Levels count from 1 and the list from 0, so level 3 is levels[2].
  request.levelFile = request.survival ? settings->survival : settings->levels[static_cast<size_t>(request.level - 1)];
  std::optional<LevelFile> file = LevelFile::Load(request.levelFile, error);
  // Either step can fail, and the one that did leaves its reason in error for the message below.
  std::optional<KitLevel> kit = file ? KitLevel::Read(*file, error) : std::nullopt;
  if (!kit) throw std::runtime_error(what + " (" + request.levelFile + ") cannot be played: " + error);
  request.levelName = kit->name;
  // The request counts riders from 1 while the level file counts from 0: a requested rider 3
  // becomes index 2, and a primary rider of 2 means the same one.
  const int rider = request.rider ? *request.rider - 1 : kit->primaryRider;
  // A requested rider has passed the check above, so this catches an index from the level file.
  // The message adds 1, so index 7 is reported as rider 8.
  if (rider < 0 || rider >= static_cast<int>(roster->riders.size()))
    throw std::runtime_error(what + " (" + request.levelFile + ") names rider " + std::to_string(rider + 1) +
                             ", but the game has " + std::to_string(roster->riders.size()));
  request.riderName = roster->riders[static_cast<size_t>(rider)].name;
}

// Throws UsageError for options that do not go together and runtime_error when the game's own data
// cannot be loaded. The settings and the roster are loaded first because their sizes are the upper
// bounds for the level and rider options.
KitRequest ReadRequest(const CommandArgs& args) {
  KitRequest request;
  std::string error;
  const auto settings = GameplaySettings::Load(error);
  if (!settings) throw std::runtime_error(error);
  const auto roster = RiderRoster::Load(error);
  if (!roster) throw std::runtime_error(error);
  // Refused rather than ignored, so that nobody takes the result for a race run with those
  // options.
  for (const char* option : {"opponents", "countdown"})
    if (args.Has(option))
      throw UsageError("--" + std::string(option) + " applies to a course race (--level NAME); a level of the game has its own");
  request.survival = args.Has("survival");
  if (request.survival && args.Has("level")) throw UsageError("--survival plays the survival level: leave out --level");
  if (!request.survival) {
    if (!args.Has("level")) throw UsageError("--level N (or NAME, or --survival) is required");
    const int levels = static_cast<int>(settings->levels.size());
    request.level = args.Integer("level", 1, 1, levels);
  }
  if (args.Has("rider")) request.rider = args.Integer("rider", 1, 1, static_cast<int>(roster->riders.size()));
  request.timeLimit = args.Number("time-limit", 600, 1, 86400);
  request.effort = static_cast<float>(args.Number("effort", 1, 0, 1));
  request.frameSeconds = args.common.FrameSeconds();
  // Comes last because it reads the mode, level and rider set above.
  Complete(request);
  return request;
}

// Runs frames until `done` or `seconds` of game time have passed; false on the time running out.
// Game time can stand still (a screen frozen at time scale 0 that nobody closes): after ten real
// seconds of that the run ends with the reason rather than spinning for ever.
bool RunUntil(const std::function<bool()>& done, double seconds, float frameSeconds) {
  constexpr double kStandStillSeconds = 10;  // real time
  // Counted from the moment of the call, so each wait has its own allowance. The loop tests the
  // condition before the time: one that already holds runs no frame, and one met by the last frame
  // still counts as met.
  const double end = Time::timeAsDouble() + seconds;
  Engine& engine = Engine::Current();
  double stillSince = Time::realtimeAsDouble();
  double lastTime = Time::timeAsDouble();
  while (!done()) {
    if (Time::timeAsDouble() >= end) return false;
    engine.Frame(frameSeconds);
    // Any movement of game time restarts the real-time count, so a slow machine does not trip the
    // limit as long as the game's clock moves on.
    if (Time::timeAsDouble() != lastTime) {
      lastTime = Time::timeAsDouble();
      stillSince = Time::realtimeAsDouble();
    } else if (Time::realtimeAsDouble() - stillSince > kStandStillSeconds) {
      char scale[32];
      std::snprintf(scale, sizeof scale, "%g", static_cast<double>(Time::timeScale()));
      throw std::runtime_error(std::string("the game stood still (time scale ") + scale +
                               ") for 10 s of real time: a frozen screen was left open");
    }
  }
  return true;
}

bool GamePlayLoaded() {
  // The scene's name alone is not enough: Play uses the controller as soon as this returns true.
  return SceneManager::GetActiveScene().name == GamePlayScene::kSceneName && GamePlayScene::Last().controller;
}

// Player selection as a player uses it: step to rider K and press play.
void EnterThroughPlayerSelection(int rider, float frameSeconds) {
  SceneManager::LoadScene(PlayerSelectionScene::kSceneName);
  // LoadScene only asks for the scene; it takes frames to load it, and the selection screen cannot
  // be found before that.
  Engine::Current().Frame(frameSeconds);
  Engine::Current().Frame(frameSeconds);
  auto* selection = Object::FindObjectOfType<Kivo_PlayerSelection>();
  if (!selection) throw std::runtime_error("the player selection scene has no selection screen");
  // Counts on the first rider being selected at the start: rider 3 takes two steps and is
  // Players[2].
  for (int k = 1; k < rider; ++k) selection->SelectNext();
  const Kivo_PlayerSelection::PlayerAttributes& chosen = selection->Players[static_cast<size_t>(rider - 1)];
  // A locked rider shows as a play button that cannot be pressed. It has to be checked here
  // because NextButton is called directly below and not through the button.
  Button* play = selection->SelectionUI.PlayLevel;
  if (play && !play->IsInteractable())
    throw std::runtime_error("rider " + std::to_string(rider) + " (" + chosen.PlayerName + ") is locked" +
                             (chosen.PlayerInfo.empty() ? "" : ": " + chosen.PlayerInfo));
  selection->NextButton();
  // Waits for the scene's name only; Play goes on to wait for its controller.
  if (!RunUntil([] { return SceneManager::GetActiveScene().name == GamePlayScene::kSceneName; }, kSceneChangeSeconds,
                frameSeconds))
    throw std::runtime_error("player selection did not lead to the gameplay scene");
}

std::string ShownPanel(const Kivo_GameController& controller) {
  // Holds pointers to the controller's references, in order of precedence: if several panels were
  // active, the first one listed would be named.
  const std::pair<const char*, const Ref<GameObject>*> panels[] = {{"GameComplete", &controller.Interface.GameComplete},
                                                                   {"LevelComplete", &controller.Interface.LevelComplete},
                                                                   {"LevelFailed", &controller.Interface.LevelFailed}};
  for (const auto& [name, panel] : panels)
    if (GameObject* p = *panel; p && p->activeInHierarchy()) return name;
  return "none";
}

// The level as the player enters it: through the menus' choice (and player selection), the
// briefing read and closed, the played level and rider checked against the request.
struct EnteredLevel {
  Kivo_GameController* controller = nullptr;
  const LevelData* played = nullptr;
  BuiltRace race;
};

// `drive` puts the race's driver on the player's bike (the autopilot, or a replay) and hooks in the
// recording; it runs once the race is built, before the race's first frame. A window race's
// replay (`window`) enters as the window did: the gameplay scene's load restarts the generator
// and the clock, and the briefing closes at the recorded frame, the tape starting after it.
EnteredLevel EnterLevel(const KitRequest& request, const std::function<void(BuiltRace&)>& drive,
                        const Replay* window = nullptr) {
  GameManager& manager = GameManager::Instance();
  // What the menus would have chosen: the main menu's survival button, or a level in level selection.
  manager.CurrentGameMode = request.survival ? GameMode::SurvivalMode : GameMode::LevelMode;
  manager.SessionStartScene = request.survival ? Scenes::MainMenu : Scenes::LevelSelection;
  if (!request.survival) manager.CurrentLevel = request.level;

  LevelActions* actions = window ? &Engine::Current().System<LevelActions>() : nullptr;
  static const char kEntryKey = 0;
  if (window) {
    SceneManager::sceneBuilding().Add(&kEntryKey, [actions, window](Scene scene) {
      if (scene.name != GamePlayScene::kSceneName) return;
      SceneManager::sceneBuilding().Remove(&kEntryKey);
      StartRecordedEntry(window->seed);
      actions->Begin(window->events);
    });
  }
  if (request.rider) {
    EnterThroughPlayerSelection(*request.rider, request.frameSeconds);
  } else {
    SceneManager::LoadScene(GamePlayScene::kSceneName);
  }
  if (!RunUntil(GamePlayLoaded, kSceneChangeSeconds, request.frameSeconds))
    throw std::runtime_error("the gameplay scene did not load");
  Kivo_GameController* controller = GamePlayScene::Last().controller;
  if (actions) {
    if (!RunUntil([actions] { return actions->briefClosed(); }, request.timeLimit, request.frameSeconds))
      throw std::runtime_error("the briefing was still open at the time limit");
  } else if (BriefShown(*controller)) {
    controller->HideLevelBrief();  // the player reads the briefing and starts
  }

  const LevelData* played = request.survival ? &controller->SurvivalLevel
                           : static_cast<size_t>(controller->currentLevel - 1) < controller->Levels.size()
                               ? &controller->Levels[static_cast<size_t>(controller->currentLevel - 1)]
                               : nullptr;
  if (!played || played->LevelName != request.levelName)
    throw std::runtime_error("the gameplay scene left out " + request.levelFile +
                             (played ? ", so it would play '" + played->LevelName + "' instead" : "") +
                             " (the error above says why)");
  std::string error;
  std::optional<BuiltRace> race = GamePlayScene::PlayedRace(error);
  if (!race) throw std::runtime_error(error);
  if (race->playerName != request.riderName)
    throw std::runtime_error("the gameplay scene left out the rider " + request.riderName + ", so " + race->playerName +
                             " would ride instead (the error above says why)");
  drive(*race);
  return {controller, played, *race};
}

KitOutcome Play(const KitRequest& request, const std::function<void(BuiltRace&)>& drive,
                const Replay* window = nullptr) {
  const EnteredLevel entered = EnterLevel(request, drive, window);
  Kivo_GameController* controller = entered.controller;
  const double start = Time::timeAsDouble();
  KitOutcome outcome;
  outcome.ended = RunUntil(
      [controller, window] {
        if (!window) DismissTutorialCard();  // a window race's replay closes them when the player did
        return controller->IsResultShown();
      },
      request.timeLimit, request.frameSeconds);
  outcome.race = Summarise(entered.race, Time::timeAsDouble() - start);
  outcome.level = controller->currentLevel;
  outcome.levelName = entered.played->LevelName;
  outcome.rider = entered.race.playerName;
  outcome.rewards = controller->PaidRewards();
  outcome.panel = ShownPanel(*controller);
  outcome.gameState = EnumName(GameManager::Instance().CurrentGameState);
  // What the save file holds now: a loss saves nothing, a win has saved its unlock and coins.
  const auto saved = FileIO::Read(Kivo_SaveSystem::GetSavePath());
  const nlohmann::json file = nlohmann::json::parse(saved.value_or("{}"), nullptr, false);
  outcome.savedLevel = file.is_object() ? file.value("Level", 0) : 0;
  outcome.savedCoins = file.is_object() ? file.value("Coins", 0) : 0;
  return outcome;
}

// With json set, one JSON document is printed and nothing else, so the output can be parsed as a
// whole. The recording is null when a replay is played, which leaves out the ghost and recording
// parts.
void Print(const KitOutcome& outcome, bool json, bool stats, const RaceRecording* recording = nullptr) {
  if (json) {
    nlohmann::ordered_json out = RaceResultJson(outcome.race);
    nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
    for (const auto& reward : outcome.rewards) rewards.push_back({{"type", EnumName(reward.type)}, {"amount", reward.amount}});
    out["kit"] = {{"level", outcome.level},         {"rider", outcome.rider},           {"rewards", rewards},
                  {"savedLevel", outcome.savedLevel}, {"savedCoins", outcome.savedCoins}, {"panel", outcome.panel},
                  {"gameState", outcome.gameState}};
    if (recording && recording->withGhost()) out["ghost"] = recording->GapsJson();
    if (stats) out["stats"] = RaceStatsJson();
    std::printf("%s\n", out.dump(2).c_str());
    return;
  }
  PrintRaceTable(outcome.race);
  std::string rewards;
  for (const auto& reward : outcome.rewards)
    rewards += (rewards.empty() ? "" : ", ") + std::to_string(reward.amount) + " " + EnumName(reward.type);
  std::printf("level %d (%s) ridden by %s: coins paid by the level %s (its reward table plus the race coin gain); "
              "saved level %d, saved coins %d; panel %s; game state %s\n",
              outcome.level, outcome.levelName.c_str(), outcome.rider.c_str(), rewards.empty() ? "none" : rewards.c_str(),
              outcome.savedLevel, outcome.savedCoins, outcome.panel.c_str(), outcome.gameState.c_str());
  if (recording) recording->PrintSummary();
  if (!outcome.ended) std::printf("time limit reached before the level ended\n");
  if (stats) PrintRaceStats();
}

std::string RecordingName(const KitRequest& request) { return KitRecordingName(request.survival, request.level); }

// The kit's state files the race starts from.
constexpr const char* kStateFiles[] = {Kivo_SaveSystem::kFileName, PlayerPrefs::kFileName};

Replay KitHeader(const KitRequest& request, uint32_t seed) {
  Replay header;
  header.kind = ReplayKind::Kit;
  header.buildVersion = Application::version();
  header.level = RecordingName(request);
  header.seed = seed;
  header.frameSeconds = request.frameSeconds;
  header.fixedSeconds = Time::fixedDeltaTime();
  header.timeLimit = request.timeLimit;
  header.kitLevel = request.survival ? 0 : request.level;
  header.kitRider = request.rider.value_or(0);
  header.recordedAtUnixSeconds = static_cast<int64_t>(std::time(nullptr));
  ReadStartFiles(header);
  return header;
}

// The request a kit race's replay was recorded with; throws when this game cannot play it.
KitRequest KitRequestOf(const Replay& replay) {
  KitRequest request;
  request.survival = replay.kitLevel == 0;
  request.level = request.survival ? 1 : replay.kitLevel;
  if (replay.kitRider > 0) request.rider = replay.kitRider;
  request.timeLimit = replay.timeLimit;
  request.frameSeconds = replay.frameSeconds;
  Complete(request);
  return request;
}

}  // namespace

bool IsKitRace(const CommandArgs& args) {
  // Either option settles it alone. Otherwise the level's form decides: 7 is a level of the game
  // and a word is a course. A value such as -1 counts as a number too, so it is answered with the
  // range error and not as an unknown course.
  if (args.Has("survival") || args.Has("rider")) return true;
  const auto level = args.Value("level");
  return level && IsNumber(*level);
}

int RunKitRace(const CommandArgs& args) {
  // Stands outside the try block, so errors in the request go to the caller instead of being
  // printed here.
  const KitRequest request = ReadRequest(args);
  // Built before the game exists, so the header holds the state files as the race will find them.
  RaceRecording recording(KitHeader(request, args.common.seed), RecordingName(request), args.Has("ghost"),
                          /*keepGhost=*/false);
  HeadlessGame game(args.common);
  const RaceStatsRun statsRun(args.Has("stats"));
  try {
    const KitOutcome outcome = Play(request, [&](BuiltRace& race) {
      DriveByAutopilot(race, request.effort);
      recording.Attach(race);
    });
    // Reached only when Play returned, so a run that threw is not kept. It precedes Print, which
    // includes the recording's summary.
    recording.Keep();
    Print(outcome, args.Has("json"), args.Has("stats"), &recording);
    // Unsaved progress fails the command even when the level was played to its end.
    if (Kivo_SaveSystem::FailedSaves() > 0) {
      std::fprintf(stderr, "mtb race: the progress was not saved: %s\n", Kivo_SaveSystem::LastSaveFailure().c_str());
      return 1;
    }
    // The status tells whether the result screen was reached, not whether the race was won: a lost
    // race gives 0, a run cut off by the time limit 1.
    return outcome.ended ? 0 : 1;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "mtb race: %s\n", e.what());
    return 1;
  }
}

void ReadStartFiles(Replay& replay) {
  for (const char* name : kStateFiles)
    if (auto bytes = FileIO::Read(PersistentData::Directory() / name)) replay.startFiles.emplace_back(name, *bytes);
}

void WriteStartFiles(const Replay& replay, const std::filesystem::path& directory) {
  for (const auto& [name, bytes] : replay.startFiles)
    for (const char* known : kStateFiles)
      if (name == known) FileIO::WriteAtomically(directory / name, bytes);
}

std::unique_ptr<ReplayPlayback> WatchKitReplay(const Replay& replay, std::string& error) {
  try {
    const KitRequest request = KitRequestOf(replay);
    std::unique_ptr<ReplayPlayback> playback = ReplayPlayback::Prepare(replay);
    const Replay* window = replay.kind == ReplayKind::Window ? &playback->replay() : nullptr;
    const EnteredLevel entered = EnterLevel(request, [&](BuiltRace& race) { playback->Drive(race); }, window);
    Ref<Kivo_GameController> controller = entered.controller;
    const double end = Time::timeAsDouble() + request.timeLimit;
    playback->Follow([controller, end] { return !controller || controller->IsResultShown() || Time::timeAsDouble() >= end; },
                     window ? std::function<void()>() : DismissTutorialCard);
    return playback;
  } catch (const std::runtime_error& e) {
    error = e.what();
    return nullptr;
  }
}

int ReplayKitRace(const CommandArgs& args, const Replay& replay) {
  KitRequest request;
  try {
    request = KitRequestOf(replay);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "mtb replay: this replay cannot be played: %s\n", e.what());
    return 2;
  }
  // The kit saves coins and unlocks as it plays: a replay does that in a copy of the state the
  // race found, never in the player's own data directory.
  const ScratchDirectory scratch;
  WriteStartFiles(replay, scratch.path());
  PersistentData::SetDirectory(scratch.path());
  struct Restore {
    std::optional<std::filesystem::path> dir;
    ~Restore() { dir ? PersistentData::SetDirectory(*dir) : PersistentData::ClearOverride(); }
  } restore{args.common.dataDir};

  CommonOptions common = args.common;
  common.seed = replay.seed;
  HeadlessGame game(common);
  Ref<RaceTape> tape;
  try {
    const KitOutcome outcome = Play(
        request,
        [&](BuiltRace& race) {
          Time::SetFixedDeltaTime(replay.fixedSeconds);
          tape = RaceTape::Play(race, replay);
        },
        replay.kind == ReplayKind::Window ? &replay : nullptr);
    Print(outcome, args.Has("json"), /*stats=*/false);
    return ReportVerification(replay, tape ? tape->mismatch() : std::nullopt, tape ? tape->steps() : 0,
                              args.Has("verify"), args.Has("json"));
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "mtb replay: %s\n", e.what());
    return 1;
  }
}

}  // namespace mtb::app
