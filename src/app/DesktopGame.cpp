#include "app/DesktopGame.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/ScriptRunner.h"
#include "content/RegisterContent.h"
#include "content/kit/GamePlayScene.h"
#include "kit/GameManager.h"
#include "platform/audio/sdl/SdlAudioBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/sdl/SdlInputSource.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/desktop/DesktopNativeServices.h"
#include "platform/storage/FileIO.h"

namespace mtb::app {
namespace {

constexpr const char* kSplashScene = "SplashScreen";
constexpr float kScreenshotFrameSeconds = 1.0f / 60.0f;

int Fail(const std::string& message) {
  std::fprintf(stderr, "mtb play: %s\n", message.c_str());
  return 2;
}

// Chooses and loads the first scene; empty on success, else why not.
std::string LoadFirstScene(const DesktopOptions& options) {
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

class Desktop {
 public:
  explicit Desktop(const DesktopOptions& options) : options_(options) {}

  int Run() {
    if (!HasDisplay()) return Fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the headless commands "
                                   "(mtb race, mtb ride, mtb script) work without one");
    RegisterAllContent();
    EngineSettings settings;
    settings.randomSeed = options_.seed;
    Engine engine(settings);
    std::string error;
    window_ = GlWindow::Open(options_.window, error);
    if (!window_) return Fail(error);
    auto renderer = GlRenderer::Create(*window_, error);
    if (!renderer) return Fail("the renderer did not start: " + error);
    renderer_ = renderer.get();
    int width = 1, height = 1;
    window_->DrawableSize(width, height);
    Screen::SetResolution(width, height);
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0) Screen::SetDpi(dpi);
    Log::Info("Window: " + std::to_string(width) + "x" + std::to_string(height) + ", " + window_->description());

    if (options_.touch) Application::SetPlatform(RuntimePlatform::Android);
    RenderSystem::Install(std::move(renderer));
    InstallInput();
    InstallSdlAudio();
    NativeServices::SetBackend(std::make_unique<DesktopNativeServices>());
    if (std::string why = LoadFirstScene(options_); !why.empty()) return Fail(why);

    const int status = options_.script ? RunScript() : RunLoop();
    RenderSystem::Install(nullptr);  // GL objects go before the context does
    return status;
  }

 private:
  void InstallInput() {
    SdlInputSource::Hooks hooks;
    hooks.quit = [] { Application::Quit(); };
    hooks.focus = [](bool focused) {
      if (focused == Application::isPaused()) Application::Pause(!focused);
    };
    hooks.toggleFullscreen = [this] { window_->ToggleFullscreen(); };
    hooks.sizes = [this](int& ww, int& wh, int& dw, int& dh) {
      window_->WindowSize(ww, wh);
      window_->DrawableSize(dw, dh);
    };
    Engine::Current().System<InputSystem>().AddSource(std::make_unique<SdlInputSource>(std::move(hooks)));
  }

  bool SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!renderer_->ReadPixels(rgba, width, height)) {
      error = "the window's pixels could not be read";
      return false;
    }
    return WritePng(file, width, height, rgba, error);
  }

  // Keeps to the target frame rate where the swap does not wait for the display.
  void Pace(uint64_t frameStart) {
    if (window_->hasVsync() && !options_.screenshot) return;
    const int target = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    const double wait = 1.0 / target - spent;
    if (wait > 0.001 && !options_.screenshot) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }

  int RunLoop() {
    Engine& engine = Engine::Current();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    double clock = 0;
    while (!Application::quitRequested()) {
      const uint64_t now = SDL_GetPerformanceCounter();
      // A screenshot is taken on the game's clock, frame by frame, so it shows the same moment
      // however fast the machine draws.
      const float dt = options_.screenshot ? kScreenshotFrameSeconds
                                           : static_cast<float>(std::clamp((now - last) / frequency, 0.0, 0.25));
      last = now;
      engine.Frame(dt);
      clock += dt;
      if (options_.screenshot && clock + 1e-6 >= options_.screenshotAfter) {
        std::string error;
        if (!SaveScreenshot(*options_.screenshot, error)) {
          std::fprintf(stderr, "mtb play: screenshot: %s\n", error.c_str());
          return 1;
        }
        std::fprintf(stderr, "mtb play: saved %s after %.2f s\n", options_.screenshot->string().c_str(), clock);
        return 0;
      }
      window_->Swap();
      Pace(now);
    }
    return 0;
  }

  int RunScript() {
    std::string error;
    const auto text = FileIO::Read(*options_.script, &error);
    if (!text) return Fail(error);
    ScriptRunner runner(options_.script->string(), 60, std::cout, std::cerr);
    runner.afterFrame = [this] { window_->Swap(); };
    runner.screenshot = [this](const std::string& file, std::string& why) { return SaveScreenshot(file, why); };
    if (!runner.Parse(*text)) return ScriptRunner::kSyntaxError;
    Engine::Current().Frame(kScreenshotFrameSeconds);  // loads the first scene
    return runner.Run();
  }

  const DesktopOptions& options_;
  std::unique_ptr<GlWindow> window_;
  GlRenderer* renderer_ = nullptr;
};

}  // namespace

int RunDesktopGame(const DesktopOptions& options) { return Desktop(options).Run(); }

}  // namespace mtb::app
