/*
 * Gathers triangles in a CPU vector and draws the lot with one GL draw call per Flush. Init must
 * succeed before the first Flush, since it builds the program and vertex array that Flush binds;
 * Triangle just appends and needs no GL. In the fragment shader, mode 1 takes the texture's alpha
 * as a distance with the glyph edge at 0.5, smoothed over a width from fwidth, and adds a dark
 * outline when the text colour's luminance is above 0.5.
 */
#include "render/UiBatch.h"

#include <cstddef>

namespace render {

namespace {

// aMode is interpolated like the other outputs, so the three vertices of a triangle must share one
// mode for the fragment shader's 0.5 test to choose the same branch all over it.
const char* kVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// The atlas holds premultiplied colour; the output is premultiplied too.
const char* kFragment = R"(
precision highp float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in float vMode;
out vec4 fragColor;
void main() {
  vec4 t = texture(uAtlas, vUv);
  float w = max(fwidth(t.a) * 0.7, 0.002);
  if (vMode < 0.5) {
    fragColor = t * vec4(vColor.rgb * vColor.a, vColor.a);
  } else {
    float fill = smoothstep(0.5 - w, 0.5 + w, t.a);
    float light = dot(vColor.rgb, vec3(0.299, 0.587, 0.114));
    float edge = 0.5 - 0.2;
    float outline = light > 0.5 ? smoothstep(edge - w, edge + w, t.a) * 0.85 : 0.0;
    vec4 c = vec4(vColor.rgb, 1.0) * fill + vec4(0.12, 0.09, 0.09, 1.0) * outline * (1.0 - fill);
    fragColor = c * vColor.a;
  }
}
)";

}  // namespace

// gl_ stays null until Init runs, so a batch that was never set up makes no GL calls here. After
// Init, the GlApi it was given must outlive the batch, because only its address is kept.
UiBatch::~UiBatch() {
  if (!gl_) return;
  if (vbo_) gl_->DeleteBuffers(1, &vbo_);
  if (vao_) gl_->DeleteVertexArrays(1, &vao_);
}

bool UiBatch::Init(const GlApi& gl, GlDialect dialect, std::string& error) {
  gl_ = &gl;
  if (!program_.Build(gl, dialect, kVertex, kFragment, error)) return false;
  matrixLoc_ = program_.Uniform("uMatrix");
  program_.Use();
  // Uniform1i writes to the program in use, hence Use() comes first. Flush binds the atlas to this
  // same unit 0.
  gl.Uniform1i(program_.Uniform("uAtlas"), 0);
  gl.GenVertexArrays(1, &vao_);
  gl.GenBuffers(1, &vbo_);
  gl.BindVertexArray(vao_);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Each index and component count below must match a layout location in kVertex. The vertex array
  // records vbo_ with each pointer, so the buffer has to be bound before them.
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  gl.EnableVertexAttribArray(3);
  gl.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, mode)));
  gl.BindVertexArray(0);
  return true;
}

void UiBatch::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
}

void UiBatch::Flush(const Mat4& matrix, GLuint atlas) {
  if (vertices_.empty()) return;
  program_.Use();
  // The matrix is stored column by column, as GL expects, so it is not transposed.
  gl_->UniformMatrix4fv(matrixLoc_, 1, GL_FALSE, &matrix[0][0]);
  gl_->ActiveTexture(GL_TEXTURE0);
  gl_->BindTexture(GL_TEXTURE_2D, atlas);
  gl_->BindVertexArray(vao_);
  gl_->BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)), vertices_.data(),
                  GL_STREAM_DRAW);
  gl_->DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  gl_->BindVertexArray(0);
  vertices_.clear();
}

}  // namespace render
