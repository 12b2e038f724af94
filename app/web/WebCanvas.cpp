/*
 * Creates the WebGL 2 context and keeps buffer size, pointer scale and safe area in step with the
 * page's layout. Open ends with a first Fit, which changed_ starting at 1 lets through; later
 * calls return the stored size until changed_ is set again.
 */
#include "app/web/WebCanvas.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

// The page's side (app/web/script/WebCanvas.js).
extern "C" {
void restaurant_safe_area(float* out);
int restaurant_watch_layout(const char* selector, int* changed);
}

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
  // The page gets the address of changed_, so this object must not move while it is watched.
  // Without watching, Fit measures on each call.
  watched_ = restaurant_watch_layout(kSelector, &changed_) != 0;
  Fit();
  return true;
}

void* WebCanvas::GlLookup(const char* name) { return emscripten_webgl_get_proc_address(name); }

eng::Vec2 WebCanvas::Fit() {
  // Measuring asks the page for its layout: only after a change.
  if (watched_ && !changed_) return size_;
  changed_ = 0;
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size(kSelector, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  // At least 1, so a canvas with no size on the page still gets a valid buffer.
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  int current = 0, currentHeight = 0;
  emscripten_get_canvas_element_size(kSelector, &current, &currentHeight);
  // Setting a canvas's size clears it, even to the same size, so this happens only on a real
  // change.
  if (current != width || currentHeight != height) emscripten_set_canvas_element_size(kSelector, width, height);
  size_ = eng::Vec2(static_cast<float>(width), static_cast<float>(height));
  // Taken from the rounded size, not the ratio: 411 CSS pixels at 2.625 give 1079, so the scale is
  // about 2.6253.
  scale_ = eng::Vec2(cssWidth > 0.0 ? static_cast<float>(width / cssWidth) : 1.0f,
                     cssHeight > 0.0 ? static_cast<float>(height / cssHeight) : 1.0f);
  float css[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  restaurant_safe_area(css);
  safeArea_ = {css[0] * scale_.x, css[1] * scale_.y, css[2] * scale_.x, css[3] * scale_.y};
  return size_;
}

}  // namespace app
