/*
 * Holds application-wide state that other code sets and polls. Quitting and the target frame rate
 * are only recorded here for the caller of the getters to act on, while pausing also notifies the
 * behaviours of the running engine.
 */
#include "platform/core/Application.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/PerEngine.h"

namespace mtb {
namespace {
struct AppState {
  RuntimePlatform platform = RuntimePlatform::DesktopKeyboard;
  int targetFrameRate = -1;
  bool quit = false;
  bool paused = false;
};
AppState& State() {
  // The platform is left out of this reset, so a choice made through SetPlatform outlasts it.
  static PerEngine<AppState> state([](AppState& s) {
    s.quit = false;
    s.paused = false;
    s.targetFrameRate = -1;
  });
  return *state;
}
}  // namespace

RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }
bool Application::isMobilePlatform() { return platform() != RuntimePlatform::DesktopKeyboard; }

const std::string& Application::version() {
  static const std::string v = "1.0.0";
  return v;
}
const std::string& Application::productName() {
  static const std::string v = "Ridgeline MTB";
  return v;
}
const std::string& Application::companyName() {
  static const std::string v = "Pellix Interactive";
  return v;
}
const std::string& Application::identifier() {
  static const std::string v = "com.pellix.ridgelinemtb";
  return v;
}

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
void Application::Quit() { State().quit = true; }
bool Application::quitRequested() { return State().quit; }
bool Application::isPaused() { return State().paused; }

// The flag changes before the callbacks run, so isPaused already gives the new answer inside them.
// Repeating the same value delivers the callback again, and without an engine only the flag
// changes.
void Application::Pause(bool paused) {
  State().paused = paused;
  if (Engine* engine = Engine::TryCurrent())
    engine->registry().ForEachActiveBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

}  // namespace mtb
