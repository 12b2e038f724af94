#include "app/web/WebCanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

bool WebCanvas::Open(std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_TRUE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  context_ = emscripten_webgl_create_context(kSelector, &attributes);
  if (context_ <= 0) {
    error = fmt::format("this browser offers no WebGL 2 (error {})", static_cast<int>(context_));
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  Fit();
  return true;
}

void* WebCanvas::GlLookup(const char* name) { return emscripten_webgl_get_proc_address(name); }

eng::Vec2 WebCanvas::Fit() {
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size(kSelector, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  int current = 0, currentHeight = 0;
  emscripten_get_canvas_element_size(kSelector, &current, &currentHeight);
  if (current != width || currentHeight != height) emscripten_set_canvas_element_size(kSelector, width, height);
  size_ = eng::Vec2(static_cast<float>(width), static_cast<float>(height));
  scale_ = eng::Vec2(cssWidth > 0.0 ? static_cast<float>(width / cssWidth) : 1.0f,
                     cssHeight > 0.0 ? static_cast<float>(height / cssHeight) : 1.0f);
  return size_;
}

}  // namespace app
