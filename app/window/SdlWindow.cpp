/*
 * Opens a window with an OpenGL context by trying one setup after another, and reports its size,
 * pixel density and refresh rate. Open starts SDL's video system, then calls TryContext until a
 * context exists; a failed try leaves no window behind for the next one. Destruction runs in
 * reverse: context, window, video system.
 */
#include "app/window/SdlWindow.h"

#include "engine/core/Log.h"

namespace app {

SdlWindow::~SdlWindow() {
  Close();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::Close() {
  // The context goes before its window. Clearing both pointers lets Close run again, as it does
  // when the destructor follows a failed try.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

bool SdlWindow::TryContext(const WindowConfig& config, bool es, int samples) {
  // Clears what the last try asked for. SDL reads these attributes when it creates the window, so
  // they must all be set before that.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  // Stands when fitting is off or the display does not tell its usable area.
  WindowGeometry::Bounds at{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height};
  SDL_Rect usable;
  if (config.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
    at = WindowGeometry::Fit({config.width, config.height}, {usable.x, usable.y, usable.w, usable.h},
                             WindowGeometry::kLikelyFrame);
  window_ = SDL_CreateWindow(config.title.c_str(), at.x, at.y, at.width, at.height, flags);
  if (!window_) return false;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    Close();
    return false;
  }
  dialect_ = es ? render::GlDialect::Es300 : render::GlDialect::Desktop330;
  return true;
}

bool SdlWindow::Open(const WindowConfig& config, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // Touches arrive as touches only; the mouse stays a mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
  const bool order[] = {true, false};
#else
  const bool order[] = {false, true};
#endif
  // With 4 samples on desktop the tries are core with 4, core with 0, ES with 4, ES with 0:
  // multisampling is given up before the kind of context is.
  for (bool es : order) {
    if (config.multisample > 0 && TryContext(config, es, config.multisample)) break;
    if (TryContext(config, es, 0)) break;
  }
  if (!context_) {
    error = std::string("cannot open an OpenGL 3.3 or OpenGL ES 3.0 window: ") + SDL_GetError();
    return false;
  }
  // Acts on the current context, which creating it has just set. A failure is worth a warning only
  // if vsync was wanted.
  if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync)
    eng::Log::Warning("No vertical sync: {}", SDL_GetError());
  return true;
}

eng::Vec2 SdlWindow::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

eng::Vec2 SdlWindow::PixelsPerPoint() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const eng::Vec2 d = DrawableSize();
  // 1600 pixels across 800 points give 2; a side of 0 points gives 1 instead of a division by
  // zero.
  return {w > 0 ? d.x / static_cast<float>(w) : 1.0f, h > 0 ? d.y / static_cast<float>(h) : 1.0f};
}

WindowGeometry::Size SdlWindow::PointSize() const {
  WindowGeometry::Size size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

int SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode;
  // Having no window and a failed query both give 0, which FramePacer replaces with its default of
  // 60.
  if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace app
