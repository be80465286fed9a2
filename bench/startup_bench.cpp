// What starting level 1 costs, as `mtb race --level 1` starts it: building its gameplay scene
// (level 1's course and race, the other levels' records, the riders, HUD, screens, the kit's
// sound controller) and its first frame, against one second of its race once it runs. A warm
// start has a data directory an earlier start used, as every start after the first does; a cold
// start an empty one (the first start ever).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchRatios.h"
#include "content/RegisterContent.h"
#include "content/kit/GamePlayScene.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/PersistentData.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "screens/tutorial/GameTutorial.h"

namespace mtb {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

const std::filesystem::path& DataDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mtb-startup-bench-" + std::to_string(::getpid()));
  return dir;
}

void FreshDataDir() {
  std::error_code ec;
  std::filesystem::remove_all(DataDir(), ec);
  std::filesystem::create_directories(DataDir());
  PersistentData::SetDirectory(DataDir());
}

bool Level1Loaded() {
  return SceneManager::GetActiveScene().name == GamePlayScene::kSceneName && GamePlayScene::Last().controller;
}

// A fresh engine with level 1 asked for, as level selection leaves it; LoadLevel1 builds it.
std::unique_ptr<Engine> EngineForLevel1() {
  Log::SetEcho(false);
  auto engine = std::make_unique<Engine>();
  RegisterAllContent();
  GameManager& manager = GameManager::Instance();
  manager.CurrentGameMode = GameMode::LevelMode;
  manager.SessionStartScene = Scenes::LevelSelection;
  manager.CurrentLevel = 1;
  return engine;
}

bool LoadLevel1(Engine& engine) {
  SceneManager::LoadScene(GamePlayScene::kSceneName);
  for (int frame = 0; frame < 600 && !Level1Loaded(); ++frame) engine.Frame(kFrame);
  return Level1Loaded();
}

// The player reads the tutorial card that holds the game still and taps it away.
void DismissTutorialCards() {
  for (GameTutorial* tutorial : Object::FindObjectsOfType<GameTutorial>())
    for (const GameTutorial::Tutorial& card : tutorial->Instructions)
      if (GameObject* shown = card.Instruction; shown && shown->activeInHierarchy())
        if (Button* dismiss = shown->GetComponentInChildren<Button>()) EventSystem::Press(dismiss->gameObject());
}

void Startup(benchmark::State& state, bool cold) {
  FreshDataDir();
  if (!cold) {
    auto engine = EngineForLevel1();  // the first start fills the cache
    LoadLevel1(*engine);
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) FreshDataDir();
    auto engine = EngineForLevel1();
    state.ResumeTiming();
    if (!LoadLevel1(*engine)) {
      state.SkipWithError("level 1 did not load");
      break;
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
void BM_Level1StartupWarm(benchmark::State& state) { Startup(state, false); }
void BM_Level1StartupCold(benchmark::State& state) { Startup(state, true); }
BENCHMARK(BM_Level1StartupWarm)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Level1StartupCold)->Unit(benchmark::kMillisecond)->MinTime(2);

// Level 1 loaded, its briefing read, the autopilot on the player's bike and the countdown over.
struct RunningLevel1 {
  std::unique_ptr<Engine> engine;
  Kivo_GameController* controller = nullptr;
  std::optional<BuiltRace> race;
  std::string error;

  bool Start() {
    engine.reset();
    engine = EngineForLevel1();
    if (!LoadLevel1(*engine)) {
      error = "level 1 did not load";
      return false;
    }
    controller = GamePlayScene::Last().controller;
    if (GameObject* brief = controller->Interface.LevelBrief; brief && brief->activeInHierarchy()) controller->HideLevelBrief();
    race = GamePlayScene::PlayedRace(error);
    if (!race) return false;
    DriveByAutopilot(*race);  // as `mtb race --level 1` rides it
    for (int frame = 0; frame < 5 * 60; ++frame) {
      DismissTutorialCards();
      engine->Frame(kFrame);
    }
    return true;
  }
};

void BM_Level1RaceSecond(benchmark::State& state) {
  FreshDataDir();
  RunningLevel1 level;
  if (!level.Start()) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  double gameSeconds = 0;
  for (auto _ : state) {
    if (Time::timeScale() < 1 || level.controller->IsResultShown()) {
      state.PauseTiming();
      DismissTutorialCards();
      if (level.controller->IsResultShown() && !level.Start()) {
        state.SkipWithError(level.error.c_str());
        break;
      }
      state.ResumeTiming();
    }
    const double before = Time::timeAsDouble();
    level.engine->RunFrames(60, kFrame);
    gameSeconds += Time::timeAsDouble() - before;
  }
  // Near 1: the timed frames were racing, not a paused screen.
  state.counters["game_s_per_iteration"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Level1RaceSecond)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  const int status = mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter& r) {
    const double second = r.Seconds("BM_Level1RaceSecond");
    return std::vector<mtb::bench::RatioLine>{
        {"level1_startup_vs_race_second", mtb::bench::SafeRatio(r.Seconds("BM_Level1StartupWarm"), second)},
        {"level1_cold_startup_vs_race_second", mtb::bench::SafeRatio(r.Seconds("BM_Level1StartupCold"), second)},
    };
  });
  mtb::PersistentData::ClearOverride();
  std::error_code ec;
  std::filesystem::remove_all(mtb::DataDir(), ec);
  return status;
}
