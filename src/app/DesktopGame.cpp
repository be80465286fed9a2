#include "app/DesktopGame.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/KitRaceCommand.h"
#include "app/RaceReport.h"
#include "app/ScratchDirectory.h"
#include "app/ReplayWindowInput.h"
#include "app/ScriptRunner.h"
#include "app/WindowRaceRecorder.h"
#ifdef __EMSCRIPTEN__
#include "app/web/BrowserFrames.h"
#endif
#include "content/RegisterContent.h"
#include "content/kit/GamePlayScene.h"
#include "content/replay/ReplayPlayback.h"
#include "kit/GameManager.h"
#include "platform/audio/sdl/SdlAudioBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/sdl/SdlInputSource.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/desktop/DesktopNativeServices.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb::app {
namespace {

constexpr const char* kSplashScene = "SplashScreen";
constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

int Fail(const std::string& message) {
  std::fprintf(stderr, "mtb play: %s\n", message.c_str());
  return 2;
}

// Chooses and loads the first scene; empty on success, else why not.
std::string LoadFirstScene(const DesktopOptions& options) {
  // An explicit scene name wins over a level number, and both win over the default start.
  if (!options.scene.empty()) {
    if (!SceneManager::IsRegistered(options.scene)) {
      std::string known;
      for (const std::string& name : SceneManager::RegisteredNames()) known += (known.empty() ? "" : ", ") + name;
      return "no scene named '" + options.scene + "' (scenes: " + known + ")";
    }
    SceneManager::LoadScene(options.scene);
    return {};
  }
  if (options.level) {
    // The mode and level live in the GameManager singleton, so they are set before the gameplay
    // scene is asked for.
    GameManager& manager = GameManager::Instance();
    manager.CurrentGameMode = GameMode::LevelMode;
    manager.SessionStartScene = Scenes::LevelSelection;
    manager.CurrentLevel = *options.level;
    SceneManager::LoadScene(GamePlayScene::kSceneName);
    return {};
  }
  SceneManager::LoadScene(SceneManager::IsRegistered(kSplashScene) ? kSplashScene : GamePlayScene::kSceneName);
  return {};
}

}  // namespace

std::unique_ptr<DesktopSession> DesktopSession::Open(const DesktopOptions& options, std::string& error) {
  if (!HasDisplay()) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the headless commands (mtb race, mtb ride, "
            "mtb script) work without one";
    return nullptr;
  }
  RegisterAllContent();
  std::unique_ptr<DesktopSession> session(new DesktopSession());
  if (options.replay && options.replay->kind != ReplayKind::Course) {
    // Before the engine reads any setting: the level plays in the recorded save and settings.
    try {
      session->scratch_ = std::make_unique<ScratchDirectory>();
    } catch (const std::runtime_error& e) {
      error = e.what();
      return nullptr;
    }
    WriteStartFiles(*options.replay, session->scratch_->path());
    session->playersDataDirectory_ = PersistentData::Location();
    PersistentData::SetDirectory(session->scratch_->path());
  }
  EngineSettings settings;
  settings.randomSeed = options.replay ? options.replay->seed : options.seed;
  session->engine_ = std::make_unique<Engine>(settings);
  session->window_ = GlWindow::Open(options.window, error);
  if (!session->window_) return nullptr;
  auto renderer = GlRenderer::Create(*session->window_, error);
  if (!renderer) {
    error = "the renderer did not start: " + error;
    return nullptr;
  }
  session->renderer_ = renderer.get();
  int width = 1, height = 1;
  session->window_->DrawableSize(width, height);
  Screen::SetResolution(width, height);
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0) Screen::SetDpi(dpi);
  Log::Info("Window: " + std::to_string(width) + "x" + std::to_string(height) + ", " +
            session->window_->description());

  if (options.touch) Application::SetPlatform(RuntimePlatform::Android);
  RenderSystem::Install(std::move(renderer));
  session->InstallInput(options.replay.has_value());
  InstallSdlAudio();
  NativeServices::SetBackend(std::make_unique<DesktopNativeServices>());
  if (options.replay) {
    session->replay_ = options.replay->kind == ReplayKind::Course ? ReplayPlayback::Start(*options.replay, error)
                                                                   : WatchKitReplay(*options.replay, error);
    if (!session->replay_) {
      error = "the replay's race could not be built: " + error;
      return nullptr;
    }
    return session;
  }
  // A script or a screenshot is not a race the player plays. The browser keeps the game's pace
  // with frames of any length: a page drawn slowly (a phone, a software renderer) would slow its
  // race down in whole frames, so its races are not recorded.
#ifndef __EMSCRIPTEN__
  if (!options.script && !options.screenshot) session->recorder_ = std::make_unique<WindowRaceRecorder>(options.seed);
#endif
  if (std::string why = LoadFirstScene(options); !why.empty()) {
    error = why;
    return nullptr;
  }
  return session;
}

DesktopSession::~DesktopSession() {
  // GL objects go before the context does; the engine's objects before the window.
  replay_.reset();
  recorder_.reset();
  if (engine_) RenderSystem::Install(nullptr);
  engine_.reset();
  if (scratch_) {
    PersistentData::SetDirectory(playersDataDirectory_);
    scratch_.reset();
  }
  Application::SetPlatform(RuntimePlatform::DesktopKeyboard);
}

void DesktopSession::InstallInput(bool watchingReplay) {
  SdlInputSource::Hooks hooks;
  hooks.quit = [] { Application::Quit(); };
  hooks.focus = [](bool focused) {
    // Acts only on a change: focus gained while paused resumes, focus lost while running pauses,
    // and a repeated event matches neither case.
    if (focused == Application::isPaused()) Application::Pause(!focused);
  };
  hooks.toggleFullscreen = [this] { window_->ToggleFullscreen(); };
  hooks.sizes = [this](int& ww, int& wh, int& dw, int& dh) {
    window_->WindowSize(ww, wh);
    window_->DrawableSize(dw, dh);
  };
  auto window = std::make_unique<SdlInputSource>(std::move(hooks));
  if (!watchingReplay) {
    engine_->System<InputSystem>().AddSource(std::move(window));
    return;
  }
  auto filtered = std::make_unique<ReplayWindowInput>(std::move(window));
  // The pointer is kept before ownership moves to the input system; ReplayFrame uses it to pass
  // the viewer's keys on to the replay.
  replayInput_ = filtered.get();
  engine_->System<InputSystem>().AddSource(std::move(filtered));
}

bool DesktopSession::Frame(float dt) {
  if (replay_) {
    ReplayFrame(dt);
    return true;
  }
  if (!recorder_ || !recorder_->recording()) {
    owedSeconds_ = 0;
    engine_->Frame(dt);
    return true;
  }
  // No frame of another length, and none of no time (its Update would still run): between whole
  // frames the window keeps the picture it shows.
  constexpr int kMostFramesAtOnce = 4;
  constexpr double frame = WindowRaceRecorder::kFrameSeconds;
  owedSeconds_ += dt;
  int ran = 0;
  // A hair under a whole frame counts as one: 1/60 s of real time is one frame, not none.
  while (owedSeconds_ + 1e-6 >= frame && ran < kMostFramesAtOnce && recorder_->recording()) {
    owedSeconds_ = std::max(0.0, owedSeconds_ - frame);
    engine_->Frame(WindowRaceRecorder::kFrameSeconds);
    recorder_->AfterFrame();
    ++ran;
  }
  // A machine too slow for the frame rate plays the race slower rather than falling behind.
  if (ran == kMostFramesAtOnce) owedSeconds_ = std::min(owedSeconds_, frame);
  return ran > 0;
}

void DesktopSession::ReplayFrame(float dt) {
  replayInput_->ApplyTo(*replay_);
  // Paused, slowed down between two race frames or over: the view is still drawn and the keys
  // read, in a frame of no game time.
  if (replay_->Advance(dt) == 0) replay_->Idle();
  // Frames go on after the replay has ended, so the flag keeps the result table from being printed
  // again with each one.
  if (replay_->over() && !replayReported_) {
    replayReported_ = true;
    std::fprintf(stderr, "mtb play: the replay is over (close the window to quit)\n");
    PrintRaceTable(replay_->Result());
  }
}

bool DesktopSession::Screenshot(const std::filesystem::path& file, std::string& error) const {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!renderer_->ReadPixels(rgba, width, height)) {
    error = "the window's pixels could not be read";
    return false;
  }
  return WritePng(file, width, height, rgba, error);
}

namespace {

// Keeps to the target frame rate where the swap does not wait for the display: no vsync, or a
// vsync the driver accepted but does not keep (a frame back in under 2 ms).
void Pace(const GlWindow& window, uint64_t frameStart) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
  // With vsync on, a frame that took longer than 2 ms is taken to have waited for the display, and
  // no delay is added.
  if (window.hasVsync() && spent > 0.002) return;
  const int target = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
  // The time spent counts from the start of the frame, drawing and swap included. At 60 frames per
  // second a frame that took 5 ms leaves 11.67 ms, which is cut to a delay of 11 whole
  // milliseconds; a remainder of 1 ms or less is not slept at all.
  const double wait = 1.0 / target - spent;
  if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

int Loop(DesktopSession& session, const DesktopOptions& options) {
#ifdef __EMSCRIPTEN__
  // The browser draws between its own frames: the game's frames are handed to it (this does not
  // return; the session lives on with the page).
  if (!options.screenshot) {
    RunBrowserFrames([&session](float dt) {
      session.Frame(dt);
      return !Application::quitRequested();
    });
  }
#endif
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t last = SDL_GetPerformanceCounter();
  double clock = 0;
  while (!Application::quitRequested()) {
    const uint64_t now = SDL_GetPerformanceCounter();
    // A screenshot is taken on the game's clock, frame by frame, so it shows the same moment
    // however fast the machine draws.
    const float dt = options.screenshot ? kFixedFrameSeconds
                                        : static_cast<float>(std::clamp((now - last) / frequency, 0.0, 0.25));
    last = now;
    const bool drew = session.Frame(dt);
    clock += dt;
    if (options.screenshot && clock + 1e-6 >= options.screenshotAfter) {
      std::string error;
      if (!session.Screenshot(*options.screenshot, error)) {
        std::fprintf(stderr, "mtb play: screenshot: %s\n", error.c_str());
        return 1;
      }
      std::fprintf(stderr, "mtb play: saved %s after %.2f s\n", options.screenshot->string().c_str(), clock);
      return 0;
    }
    if (drew) session.window().Swap();
    if (!options.screenshot) Pace(session.window(), now);
  }
  return 0;
}

int Script(DesktopSession& session, const std::filesystem::path& file) {
  std::string error;
  const auto text = FileIO::Read(file, &error);
  if (!text) return Fail(error);
  ScriptRunner runner(file.string(), 60, std::cout, std::cerr);
  // The runner knows nothing of the window, so these two hooks show its frames and save its
  // screenshots.
  runner.afterFrame = [&session] { session.window().Swap(); };
  runner.screenshot = [&session](const std::string& path, std::string& why) { return session.Screenshot(path, why); };
  // Parsed before the first frame, so a script with a syntax error ends without running the game.
  if (!runner.Parse(*text)) return ScriptRunner::kSyntaxError;
  session.Frame(kFixedFrameSeconds);  // loads the first scene
  return runner.Run();
}

}  // namespace

int RunDesktopGame(const DesktopOptions& options) {
  std::string error;
  auto session = DesktopSession::Open(options, error);
  if (!session) return Fail(error);
  // A script takes precedence over the loop, and the screenshot options are read only by the loop.
  return options.script ? Script(*session, *options.script) : Loop(*session, options);
}

}  // namespace mtb::app
