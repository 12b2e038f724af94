#pragma once
// Textured, coloured triangles of the interface (and the figures' blob shadows), all from
// the one atlas texture, gathered on the CPU and drawn in one call.
#include "render/GlApi.h"
#include "render/GlProgram.h"
#include "engine/core/MathUtil.h"

#include <vector>

namespace render {

using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

// mode 0 draws the texture; mode 1 reads it as a glyph distance field.
struct UiVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
  float mode;
};

class UiBatch {
public:
  UiBatch() = default;
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;
  ~UiBatch();

  bool Init(const GlApi& gl, GlDialect dialect, std::string& error);
  void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
  void Clear() { vertices_.clear(); }
  size_t VertexCount() const { return vertices_.size(); }
  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  // Draws what was gathered with `matrix` and the atlas on texture unit 0, then clears.
  void Flush(const Mat4& matrix, GLuint atlas);

private:
  const GlApi* gl_ = nullptr;
  GlProgram program_;
  GLint matrixLoc_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<UiVertex> vertices_;
};

}  // namespace render
