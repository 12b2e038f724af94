#pragma once
// The page's canvas and its WebGL 2 context. The canvas fills the page (page CSS); its
// drawing buffer follows the size the page gives it times the device pixel ratio, so the
// picture is sharp on dense phone screens, upright or turned. The safe area (the page's
// env(safe-area-inset-*): a notch, rounded corners) is read with it.
#include "render/GlProgram.h"

#include "engine/core/MathUtil.h"
#include "engine/input/Input.h"

#include <emscripten/html5.h>

#include <string>

namespace app {

class WebCanvas {
public:
  static constexpr const char* kSelector = "#canvas";

  bool Open(std::string& error);
  static void* GlLookup(const char* name);
  static render::GlDialect Dialect() { return render::GlDialect::Es300; }

  // Matches the drawing buffer to the canvas's size on the page (after a resize or a turn
  // of the phone) and returns it, in pixels. The page is measured again only when it
  // told of a change since the last time.
  eng::Vec2 Fit();
  eng::Vec2 Size() const { return size_; }
  // Drawing-buffer pixels per CSS pixel, for pointer positions.
  eng::Vec2 PixelsPerCssPixel() const { return scale_; }
  // The safe-area insets at the last Fit(), in drawing-buffer pixels.
  const eng::ScreenInsets& SafeArea() const { return safeArea_; }

private:
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  eng::Vec2 size_{1.0f};
  eng::Vec2 scale_{1.0f};
  eng::ScreenInsets safeArea_;
  bool watched_ = false;  // the page tells of layout changes (changed_)
  int changed_ = 1;
};

}  // namespace app
