// The cost of drawing the race: level 1's course with twelve bikes at 1280x720 in the game's GL
// renderer (run it under xvfb-run: software rendering there), with no skid decals and with a
// thousand. Every frame is timed in parts side by side: the simulation (the engine's frame
// without drawing), the renderer building what to draw (our CPU work: meshes collected and
// grouped, the UI laid out), the renderer's whole frame (building plus the driver's time in the
// draw calls, which under software rendering includes rasterising), and the frame up to the
// picture on screen. Prints draw calls per frame, the building's and the whole drawing's CPU time
// as shares of the simulation's, and frames per second.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchRatios.h"
#include "bike/skidMarksDestroy.h"
#include "content/RegisterContent.h"
#include "content/bike/BikeEffects.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"
#include "race/MTBManager.h"

namespace mtb {
namespace {

using Clock = std::chrono::steady_clock;

// The renderer with a stopwatch around its frame.
class TimedRenderer final : public RenderBackend {
 public:
  explicit TimedRenderer(std::unique_ptr<GlRenderer> inner) : inner_(std::move(inner)) {}
  void RenderFrame() override {
    const auto start = Clock::now();
    inner_->RenderFrame();
    lastSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  const RenderStats& stats() const override { return inner_->stats(); }
  double lastSeconds = 0;  // the whole RenderFrame

 private:
  std::unique_ptr<GlRenderer> inner_;
};

struct Totals {
  double simulation = 0, building = 0, drawing = 0, frame = 0;
  long frames = 0;
  long drawCalls = 0;
};

struct World {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GlWindow> window;
  TimedRenderer* renderer = nullptr;
  std::optional<BuiltRace> race;
  Ref<GameObject> decals;
  Totals totals[2];  // no decals, a thousand

  bool Open(std::string& error) {
    RegisterAllContent();
    Log::SetEcho(false);
    engine = std::make_unique<Engine>();
    WindowSettings settings;
    settings.vsync = false;
    window = GlWindow::Open(settings, error);
    if (!window) return false;
    auto gl = GlRenderer::Create(*window, error);
    if (!gl) return false;
    auto timed = std::make_unique<TimedRenderer>(std::move(gl));
    renderer = timed.get();
    RenderSystem::Install(std::move(timed));
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    Screen::SetResolution(w, h);
    RaceOptions options;
    options.opponents = 11;
    race = BuildRace("meadow", options, error);
    if (!race) return false;
    DriveByAutopilot(*race);
    // Through the countdown and away from the start line.
    for (int i = 0; i < 60 * 8; ++i) Frame(nullptr);
    return true;
  }

  void Frame(Totals* into) {
    const auto start = Clock::now();
    engine->Frame(1.0f / 60.0f);
    const auto simulated = Clock::now();
    window->Swap();
    const auto shown = Clock::now();
    if (!into) return;
    const double frame = std::chrono::duration<double>(simulated - start).count();
    into->drawing += renderer->lastSeconds;
    into->building += renderer->stats().buildSeconds;
    into->simulation += frame - renderer->lastSeconds;
    into->frame += std::chrono::duration<double>(shown - start).count();
    into->drawCalls += renderer->stats().drawCalls;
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

void BM_RaceViewFrame(benchmark::State& state) {
  const bool decals = state.range(0) > 0;
  g_world->SetDecals(decals);
  g_world->Frame(nullptr);
  for (auto _ : state) g_world->Frame(&g_world->totals[decals ? 1 : 0]);
  const Totals& t = g_world->totals[decals ? 1 : 0];
  state.counters["draw_calls"] = static_cast<double>(t.drawCalls) / static_cast<double>(std::max(1L, t.frames));
}
BENCHMARK(BM_RaceViewFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  using namespace mtb;
  if (!HasDisplay()) {
    std::printf("render_bench needs a display: run it as xvfb-run -a -s \"-screen 0 1280x720x24\" %s\n", argv[0]);
    return 0;
  }
  World world;
  std::string error;
  if (!world.Open(error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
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
      lines.push_back({"build_cpu_over_simulation_" + label, bench::SafeRatio(t.building, t.simulation)});
      lines.push_back({"drawing_with_driver_over_simulation_" + label, bench::SafeRatio(t.drawing, t.simulation)});
      lines.push_back({"frames_per_second_" + label, bench::SafeRatio(frames, t.frame)});
    }
    return lines;
  });
  RenderSystem::Install(nullptr);
  world.decals = nullptr;
  world.race.reset();
  world.engine.reset();
  return status;
}
