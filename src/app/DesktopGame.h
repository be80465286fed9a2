#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/replay/ReplayFile.h"
#include "platform/core/Engine.h"
#include "platform/render/gl/GlWindow.h"

namespace mtb {
class GlRenderer;
class ReplayPlayback;
}

namespace mtb::app {

class ReplayWindowInput;
class ScratchDirectory;
class WindowRaceRecorder;

struct DesktopOptions {
  WindowSettings window;
  std::string scene;          // empty: the splash screen when there is one, else the gameplay scene
  std::optional<int> level;   // play this level of the game at once
  bool touch = false;         // show the on-screen driving buttons, as on a phone
  std::optional<std::filesystem::path> screenshot;
  double screenshotAfter = 3;  // seconds of the game's clock before the screenshot
  std::optional<std::filesystem::path> script;  // run this scene script in the window
  uint32_t seed = 1;
  // Watch this replay instead of playing (its own seed, not `seed`): the viewer's keys pause and
  // change speed, the player's keys never reach the race. A level of the game's replay plays in a
  // scratch copy of the save and settings it recorded; the player's own are never touched.
  std::optional<Replay> replay;
};

// One run of the game in a desktop window: the engine with the desktop backends (GL renderer,
// SDL input with game controllers, SDL sound, native dialogues drawn by our UI) and the first
// scene loading. Tests drive it frame by frame; RunDesktopGame loops it at the display's pace.
class DesktopSession {
 public:
  // Null with a one-line reason when no window opens or the first scene does not exist.
  static std::unique_ptr<DesktopSession> Open(const DesktopOptions& options, std::string& error);
  ~DesktopSession();

  // `dt` seconds of real time; false when nothing was drawn. From a level's load to its result
  // the game runs only whole frames of the recorded frame time, so the race can be replayed: the
  // time is kept until it makes a frame, and the frames owed pile up no further than a few.
  bool Frame(float dt);
  // Saves what the last frame drew.
  bool Screenshot(const std::filesystem::path& file, std::string& error) const;
  GlWindow& window() { return *window_; }
  GlRenderer& renderer() { return *renderer_; }
  // The replay being watched; null when the game is played.
  ReplayPlayback* replay() { return replay_.get(); }
  // Records the levels played; null while a replay is watched.
  WindowRaceRecorder* recorder() { return recorder_.get(); }

 private:
  DesktopSession() = default;
  void InstallInput(bool watchingReplay);
  void ReplayFrame(float dt);

  // A level replay's data directory, and the one it stands in for until the session ends.
  std::unique_ptr<ScratchDirectory> scratch_;
  std::filesystem::path playersDataDirectory_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GlWindow> window_;
  GlRenderer* renderer_ = nullptr;
  std::unique_ptr<ReplayPlayback> replay_;
  ReplayWindowInput* replayInput_ = nullptr;  // owned by the input system
  bool replayReported_ = false;
  std::unique_ptr<WindowRaceRecorder> recorder_;
  double owedSeconds_ = 0;  // real time not yet run as a recorded race's frames
};

// The game in a desktop window until the player closes it.
//
// Exit status: 0 after a normal close (or a saved screenshot, or a script that passed); 1 when a
// screenshot could not be saved or the script failed; 2 when no window opens (no display, no
// OpenGL 3.3 or ES 3.0) or the options name something that does not exist.
int RunDesktopGame(const DesktopOptions& options);

}  // namespace mtb::app
