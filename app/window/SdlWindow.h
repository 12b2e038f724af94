#pragma once
// The game window and its OpenGL context. Desktop gets an OpenGL 3.3 core context (the
// renderer keeps to what OpenGL ES 3.0 has); phones and browsers, or a desktop without
// 3.3, get OpenGL ES 3.0. Multisampling is asked for and dropped if the driver refuses.
#include "app/window/WindowGeometry.h"

#include "render/GlProgram.h"

#include "engine/core/MathUtil.h"

#include <SDL.h>

#include <string>

namespace app {

struct WindowConfig {
  std::string title;
  int width = 1280;   // screen points; the drawable may have more pixels on dense screens
  int height = 720;
  bool hidden = false;
  // Scaled down (its shape kept) and centred where it fits the display's usable area.
  bool fitToDisplay = true;
  int multisample = 4;
  bool vsync = true;
};

class SdlWindow {
public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  bool Open(const WindowConfig& config, std::string& error);

  render::GlDialect Dialect() const { return dialect_; }
  static void* GlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }
  // Size of the picture in pixels, and pixels per window point (for mouse positions).
  eng::Vec2 DrawableSize() const;
  eng::Vec2 PixelsPerPoint() const;
  // Size of the window in screen points, as the player left it.
  WindowGeometry::Size PointSize() const;
  void Swap() { SDL_GL_SwapWindow(window_); }
  // Frames per second of the display the window is on; 0 when the display does not say.
  int RefreshRate() const;
  // Takes the keyboard focus the window manager offers (it then reports the focus gained).
  void TakeFocus() { SDL_SetWindowInputFocus(window_); }

private:
  bool TryContext(const WindowConfig& config, bool es, int samples);
  void Close();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool videoStarted_ = false;
  render::GlDialect dialect_ = render::GlDialect::Desktop330;
};

}  // namespace app
