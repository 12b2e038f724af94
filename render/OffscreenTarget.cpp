/*
 * Draws into a multisampled framebuffer and copies the result to a plain one that pixels can be
 * read from. Create comes first and must succeed; then Bind, the drawing, Resolve and the reading
 * follow in that order. The GlApi is kept by pointer, so it must outlive the target, and the GL
 * context must still be current when the target is destroyed.
 */
#include "render/OffscreenTarget.h"

#include <algorithm>

namespace render {

OffscreenTarget::~OffscreenTarget() {
  // Null when Create was never called. After a failed Create, the ids still at 0 are skipped.
  if (!gl_) return;
  for (GLuint fbo : {drawFbo_, readFbo_})
    if (fbo) gl_->DeleteFramebuffers(1, &fbo);
  for (GLuint rb : {color_, depth_, resolved_})
    if (rb) gl_->DeleteRenderbuffers(1, &rb);
}

bool OffscreenTarget::Create(const GlApi& gl, int width, int height, int samples, std::string& error) {
  gl_ = &gl;
  width_ = width;
  height_ = height;
  GLint maxSamples = 0;
  gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // 0 means no multisampling. Colour and depth must share one sample count or the framebuffer is
  // incomplete.
  samples = std::clamp(samples, 0, static_cast<int>(maxSamples));

  gl.GenRenderbuffers(1, &color_);
  gl.BindRenderbuffer(GL_RENDERBUFFER, color_);
  gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  gl.GenRenderbuffers(1, &depth_);
  gl.BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  gl.GenFramebuffers(1, &drawFbo_);
  gl.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the offscreen framebuffer is incomplete";
    return false;
  }
  gl.GenRenderbuffers(1, &resolved_);
  gl.BindRenderbuffer(GL_RENDERBUFFER, resolved_);
  gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, width, height);
  gl.GenFramebuffers(1, &readFbo_);
  gl.BindFramebuffer(GL_FRAMEBUFFER, readFbo_);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved_);
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the screenshot framebuffer is incomplete";
    return false;
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void OffscreenTarget::Bind() const { gl_->BindFramebuffer(GL_FRAMEBUFFER, drawFbo_); }

// ReadPixels cannot read multisampled buffers, so the blit averages the samples first. Both
// rectangles must be the same size for that. Call Bind again before drawing more.
void OffscreenTarget::Resolve() const {
  gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
  gl_->BindFramebuffer(GL_DRAW_FRAMEBUFFER, readFbo_);
  gl_->BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
}

}  // namespace render
