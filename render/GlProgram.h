#pragma once
// A linked shader program. Shader sources are written once for both dialects: the
// program puts "#version 330 core" (desktop) or "#version 300 es" (phones, browsers)
// in front of them, so they keep to what both have and declare their precision.
#include "render/GlApi.h"

#include <string>

namespace render {

enum class GlDialect { Desktop330, Es300 };

class GlProgram {
public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // Compiles and links; false with the driver's message in `error`.
  bool Build(const GlApi& gl, GlDialect dialect, const char* vertexSource, const char* fragmentSource,
             std::string& error);
  void Use() const;
  GLint Uniform(const char* name) const;

private:
  const GlApi* gl_ = nullptr;
  GLuint program_ = 0;
};

}  // namespace render
