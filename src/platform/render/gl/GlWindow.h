#pragma once
#include <SDL.h>

#include <memory>
#include <string>

namespace mtb {

struct WindowSettings {
  std::string title = "Ridgeline MTB";
  int width = 1280;  // window size in screen units (points on a high-DPI screen)
  int height = 720;
  bool fullscreen = false;  // desktop-sized, borderless
  bool vsync = true;
};

// The game's window with its OpenGL context: 3.3 core where the driver has it, else OpenGL ES
// 3.0. Shaders take the #version line that matches (glslVersionLine), so one set of sources
// serves both. Function pointers come from libepoxy.
class GlWindow {
 public:
  // Null with a one-line reason when there is no display or no context of either kind.
  static std::unique_ptr<GlWindow> Open(const WindowSettings& settings, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  void Swap();
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool isFullscreen() const { return fullscreen_; }
  // Whether buffer swaps wait for the display; when not, the loop keeps to the frame rate itself.
  bool hasVsync() const { return vsync_; }

  // Pixels of the drawing surface, and the window's size in the units mouse events use.
  void DrawableSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;

  bool isGles() const { return gles_; }
  const std::string& glslVersionLine() const { return glslVersionLine_; }
  const std::string& description() const { return description_; }
  SDL_Window* sdl() const { return window_; }

 private:
  GlWindow() = default;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool gles_ = false;
  std::string glslVersionLine_;
  std::string description_;
};

// Whether a window could open here at all: a display named in the environment.
bool HasDisplay();
// Whether to ask for OpenGL ES 3.0 before OpenGL 3.3 core (the browser's WebGL 2 is ES 3.0).
bool PrefersGles();

}  // namespace mtb
