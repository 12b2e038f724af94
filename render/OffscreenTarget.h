#pragma once
// A framebuffer of its own (multisampled, resolved for reading), so a screenshot has the
// size asked for whatever the window's size, and never depends on the window being seen.
#include "render/GlApi.h"

#include <string>

namespace render {

class OffscreenTarget {
public:
  OffscreenTarget() = default;
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  ~OffscreenTarget();

  bool Create(const GlApi& gl, int width, int height, int samples, std::string& error);
  // Later drawing goes here.
  void Bind() const;
  // Makes the drawn picture the source of ReadPixels.
  void Resolve() const;

private:
  const GlApi* gl_ = nullptr;
  int width_ = 0, height_ = 0;
  GLuint drawFbo_ = 0, readFbo_ = 0;
  GLuint color_ = 0, depth_ = 0, resolved_ = 0;
};

}  // namespace render
