/*
 * Compiles a vertex and a fragment shader from shared sources and links them into one program.
 * Build must succeed before Use or Uniform is called, and the GlApi passed to it must outlive the
 * program at the same address, because only a pointer is kept for the later calls and the
 * destructor.
 */
#include "render/GlProgram.h"

#include <vector>

namespace render {

namespace {

// GLSL wants the #version line ahead of all other code, so this string goes first in the pair
// handed to ShaderSource.
const char* Header(GlDialect dialect) {
  return dialect == GlDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n";
}

// The info log of a shader or a program, read with the matching pair of GL functions.
std::string InfoLog(GLuint object, PFNGLGETSHADERIVPROC getIv, PFNGLGETSHADERINFOLOGPROC getLog) {
  // The reported length includes the closing zero and is 0 without a log; one zero byte then
  // yields an empty string.
  GLint length = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

GLuint Compile(const GlApi& gl, GLenum stage, GlDialect dialect, const char* source, std::string& error) {
  const GLuint shader = gl.CreateShader(stage);
  const char* parts[] = {Header(dialect), source};
  gl.ShaderSource(shader, 2, parts, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // The log belongs to the shader, so it is read before the shader is deleted.
  error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
          InfoLog(shader, gl.GetShaderiv, gl.GetShaderInfoLog);
  gl.DeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (gl_ && program_) gl_->DeleteProgram(program_);
}

bool GlProgram::Build(const GlApi& gl, GlDialect dialect, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
  gl_ = &gl;
  const GLuint vs = Compile(gl, GL_VERTEX_SHADER, dialect, vertexSource, error);
  if (!vs) return false;
  const GLuint fs = Compile(gl, GL_FRAGMENT_SHADER, dialect, fragmentSource, error);
  if (!fs) {
    gl.DeleteShader(vs);
    return false;
  }
  program_ = gl.CreateProgram();
  gl.AttachShader(program_, vs);
  gl.AttachShader(program_, fs);
  gl.LinkProgram(program_);
  // Attached shaders are only marked for deletion here and go away with the program, whether or
  // not linking worked.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = GL_FALSE;
  gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  error = "shader link: " + InfoLog(program_, gl.GetProgramiv, gl.GetProgramInfoLog);
  gl.DeleteProgram(program_);
  // Back to 0, so the destructor does not delete the program again.
  program_ = 0;
  return false;
}

void GlProgram::Use() const { gl_->UseProgram(program_); }

// GL gives -1 for a name that is not an active uniform; setting location -1 is silently ignored.
GLint GlProgram::Uniform(const char* name) const { return gl_->GetUniformLocation(program_, name); }

}  // namespace render
