/*
 * Opens the SDL window and gets an OpenGL context for it, trying one kind (desktop 3.3 core or ES
 * 3.0) and then the other. Open checks for a display, starts SDL, creates the window and then the
 * context, and makes that current before it asks the driver anything. The kind that was granted is
 * kept in gles_, and the shader version line follows from it. The finished object owns both
 * handles until its destructor runs.
 */
#include "platform/render/gl/GlWindow.h"

#include <epoxy/gl.h>

#include <cstdlib>

namespace mtb {
namespace {

// The attributes are SDL's global settings for the next context, so each call sets all three
// again; otherwise the second attempt would inherit the first one's profile and version.
SDL_GLContext CreateContext(SDL_Window* window, bool gles) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  return SDL_GL_CreateContext(window);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const WindowSettings& settings, std::string& error) {
  if (!HasDisplay()) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlWindow> window(new GlWindow());
  // The pixel format is fixed when the window is created, so these must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height, flags);
  if (!window->window_) {
    error = std::string("the window did not open: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  window->fullscreen_ = settings.fullscreen;
  const bool esFirst = PrefersGles();
  window->context_ = CreateContext(window->window_, esFirst);
  window->gles_ = esFirst;
  // With PrefersGles false, a refused 3.3 core context leads to an ES attempt and leaves gles_
  // true.
  if (!window->context_) {
    window->context_ = CreateContext(window->window_, !esFirst);
    window->gles_ = !esFirst;
  }
  if (!window->context_) {
    error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  window->glslVersionLine_ = window->gles_ ? "#version 300 es\n" : "#version 330 core\n";
  // True only when vsync was asked for and the driver accepted the interval; a refusal is not an
  // error.
  window->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  // glGetString can return null, and a std::string must not be built from null, hence the "?".
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  window->description_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
  return window;
}

GlWindow::~GlWindow() {
  // The context is deleted while the window it was made for still exists.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::SetFullscreen(bool fullscreen) {
  // The flag changes only when SDL reports success, so ToggleFullscreen flips from the mode really
  // in effect.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = fullscreen;
}

void GlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void GlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

}  // namespace mtb
