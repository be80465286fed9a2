// The cost of drawing the game: level 1 played in the real gameplay scene (its course, computer
// riders, chase camera, HUD and the menus the scene holds) at 1280x720 in the game's GL renderer
// (run it under xvfb-run: software rendering there), with no skid decals and with a thousand. The
// player's bike rides by the autopilot. Every frame is timed in parts side by side: the
// simulation (the engine's frame without drawing), the renderer building what to draw (our CPU
// work: meshes gathered, culled and grouped, the UI laid out), the renderer's whole frame up to
// the buffer swap (building plus submitting the GL calls; a software driver does its vertex work
// there too), and the frame up to the picture on screen. Prints draw calls per frame, the
// building's and the whole frame's CPU time as shares of the simulation's, and frames per second.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchRatios.h"
#include "app/DesktopGame.h"
#include "bike/skidMarksDestroy.h"
#include "content/bike/BikeEffects.h"
#include "content/kit/FirstRideTutorial.h"
#include "content/kit/GamePlayScene.h"
#include "content/race/RaceRun.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/PlayerPrefs.h"
#include "race/MTBManager.h"

namespace mtb {
namespace {

using Clock = std::chrono::steady_clock;

struct Totals {
  double simulation = 0, building = 0, drawing = 0, frame = 0;
  long frames = 0;
  long drawCalls = 0;
  long instances = 0;
};

struct World {
  std::filesystem::path dataDir;
  std::unique_ptr<app::DesktopSession> session;
  std::optional<BuiltRace> race;
  Ref<GameObject> decals;
  Totals totals[2];  // no decals, a thousand

  bool Open(std::string& error) {
    Log::SetEcho(false);
    char pattern[] = "/tmp/render_bench_XXXXXX";
    if (!mkdtemp(pattern)) {
      error = "no temporary data folder";
      return false;
    }
    dataDir = pattern;
    PersistentData::SetDirectory(dataDir);
    app::DesktopOptions options;
    options.level = 1;
    options.window.vsync = false;
    session = app::DesktopSession::Open(options, error);
    if (!session) return false;
    // A player who has had the first ride's tutorial: the race starts once the briefing closes.
    PlayerPrefs::SetInt(FirstRideTutorial::kSeenKey, 1);
    for (int i = 0; i < 3; ++i) Frame(nullptr);
    Kivo_GameController* controller = GamePlayScene::Last().controller;
    if (!controller) {
      error = "the gameplay scene has no level controller";
      return false;
    }
    if (controller->Interface.LevelBrief->activeInHierarchy()) controller->HideLevelBrief();
    race = GamePlayScene::PlayedRace(error);
    if (!race) return false;
    DriveByAutopilot(*race);
    // Through the countdown and away from the start line.
    for (int i = 0; i < 60 * 8; ++i) Frame(nullptr);
    return true;
  }

  void Close() {
    decals = nullptr;
    race.reset();
    session.reset();
    PersistentData::ClearOverride();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  void Frame(Totals* into) {
    const auto start = Clock::now();
    session->Frame(1.0f / 60.0f);
    const auto simulated = Clock::now();
    session->window().Swap();
    const auto shown = Clock::now();
    if (!into) return;
    const RenderStats& stats = session->renderer().stats();
    const double frame = std::chrono::duration<double>(simulated - start).count();
    into->drawing += stats.frameSeconds;
    into->building += stats.buildSeconds;
    into->simulation += frame - stats.frameSeconds;
    into->frame += std::chrono::duration<double>(shown - start).count();
    into->drawCalls += stats.drawCalls;
    into->instances += stats.instances;
    ++into->frames;
  }

  // A thousand live decals along the course ahead of the player, as skids leave them, each with
  // its own fading material; they are kept alive for the benchmark's length.
  void SetDecals(bool on) {
    if (!on) {
      if (decals) Object::DestroyImmediate(decals.Get());
      return;
    }
    if (decals) return;
    GameObject* root = GameObject::Create("Decals");
    decals = root;
    const Prefab decal = BikeEffects::SkidDecal();
    const Vector3 at = race->player.root->transform()->position();
    for (int i = 0; i < 1000; ++i) {
      GameObject* mark = Object::Instantiate(decal, at + Vector3(static_cast<float>(i % 4) * 0.4f - 0.6f, -0.4f,
                                                                 static_cast<float>(i / 4) * 0.3f),
                                             Quaternion::identity);
      mark->transform()->SetParent(root->transform());
      mark->GetComponent<skidMarksDestroy>()->destoryThisTime = 1 << 20;
      mark->GetComponent<skidMarksDestroy>()->alphaFade = 0;
    }
  }
};

World* g_world = nullptr;

void BM_GameplayFrame(benchmark::State& state) {
  const bool decals = state.range(0) > 0;
  g_world->SetDecals(decals);
  g_world->Frame(nullptr);
  for (auto _ : state) g_world->Frame(&g_world->totals[decals ? 1 : 0]);
  const Totals& t = g_world->totals[decals ? 1 : 0];
  state.counters["draw_calls"] = static_cast<double>(t.drawCalls) / static_cast<double>(std::max(1L, t.frames));
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  using namespace mtb;
  if (!HasDisplay()) {
    std::printf("render_bench needs a display: run it as xvfb-run -a -s \"-screen 0 1280x720x24\" %s\n", argv[0]);
    return 0;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  World world;
  std::string error;
  if (!world.Open(error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    world.Close();
    return 1;
  }
  g_world = &world;
  const int status = bench::RunAndPrintRatios(argc, argv, [&world](const bench::RatioReporter&) {
    std::vector<bench::RatioLine> lines;
    for (int k = 0; k < 2; ++k) {
      const Totals& t = world.totals[k];
      const double frames = static_cast<double>(std::max(1L, t.frames));
      const std::string label = k == 0 ? "0_decals" : "1000_decals";
      lines.push_back({"draw_calls_per_frame_" + label, static_cast<double>(t.drawCalls) / frames});
      lines.push_back({"instances_per_frame_" + label, static_cast<double>(t.instances) / frames});
      lines.push_back({"build_cpu_over_simulation_" + label, bench::SafeRatio(t.building, t.simulation)});
      lines.push_back({"build_and_submit_cpu_over_simulation_" + label, bench::SafeRatio(t.drawing, t.simulation)});
      lines.push_back({"frames_per_second_" + label, bench::SafeRatio(frames, t.frame)});
      lines.push_back({"simulation_ms_per_frame_" + label, 1000 * t.simulation / frames});
    }
    return lines;
  });
  world.Close();
  return status;
}
