/*
 * Keeps one list of GL functions and expands it wherever code is needed for each of them: here
 * into the fields of GlApi, in Load into the lookups. A caller runs Load while a GL context is
 * current and then passes the table by const reference to the drawing code, which calls
 * gl.Clear(...) as if it were a method. As both expansions read the same list, a field cannot
 * exist without its lookup. RENDER_GL_TYPE picks the field types per platform, so the list needs
 * no variants.
 */
#pragma once
// The OpenGL functions the renderer uses, loaded at run time through the window layer's
// lookup (SDL_GL_GetProcAddress on desktop and phones). Only calls that OpenGL ES 3.0 and
// WebGL 2 also have are listed, so the same drawing code runs everywhere. The browser's
// headers have the functions but not the desktop's pointer types: there each entry's type
// is taken from the function itself.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// Only `name` is used; the first argument is dropped by the preprocessor, so a pointer type the
// browser's headers lack never reaches the compiler. For glClear this gives void (*)(GLbitfield).
// The leading :: finds the global function from inside namespace render.
#define RENDER_GL_TYPE(pointerType, name) decltype(&::name)
#else
#include <GL/glcorearb.h>
// The mirror case: `name` is dropped and the pointer type used, so the desktop build needs no
// declaration of the function itself, nor a library to link it from.
#define RENDER_GL_TYPE(pointerType, name) pointerType
#endif

#include <string>

namespace render {

// Each entry gives the desktop pointer type, the field name and the GL name. X(PFNGLCLEARPROC,
// Clear, glClear) becomes the field `PFNGLCLEARPROC Clear = nullptr;` on desktop and a lookup of
// "glClear" in Load. Each entry is required: one the driver lacks makes Load fail, so a function
// that is merely nice to have does not belong here. Every line but the last needs its backslash,
// and a // comment inside the list would swallow the entries after it.
#define RENDER_GL_FUNCTIONS(X)                                            \
  X(PFNGLGETERRORPROC, GetError, glGetError)                              \
  X(PFNGLGETSTRINGPROC, GetString, glGetString)                           \
  X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                     \
  X(PFNGLCLEARPROC, Clear, glClear)                                       \
  X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                        \
  X(PFNGLVIEWPORTPROC, Viewport, glViewport)                              \
  X(PFNGLENABLEPROC, Enable, glEnable)                                    \
  X(PFNGLDISABLEPROC, Disable, glDisable)                                 \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)   \
  X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                           \
  X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                           \
  X(PFNGLCULLFACEPROC, CullFace, glCullFace)                              \
  X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                           \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)               \
  X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                     \
  X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                        \
  X(PFNGLFINISHPROC, Finish, glFinish)                                    \
  X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                        \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)               \
  X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                        \
  X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                        \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)         \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays) \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)         \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer) \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor) \
  X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                  \
  X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                  \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                  \
  X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)               \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                     \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)      \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)               \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)               \
  X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                  \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                     \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                  \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)   \
  X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                        \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation) \
  X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                           \
  X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                           \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)      \
  X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                     \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)            \
  X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                     \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                        \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)               \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)            \
  X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                        \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced, glDrawArraysInstanced) \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)         \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers) \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)         \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer) \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus) \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)      \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers) \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)      \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample, glRenderbufferStorageMultisample) \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)

// Looks a GL function up by name; null when the driver lacks it.
using GlProcLookup = void* (*)(const char* name);

// Plain function pointers, with no GL object owned and nothing to release. After a failed Load the
// table is only partly filled: entries ahead of the missing one are set, so it must not be used
// for drawing.
struct GlApi {
// The null default makes a fresh table recognisably empty; calling an entry before Load would jump
// through a null pointer.
#define RENDER_GL_MEMBER(type, member, name) RENDER_GL_TYPE(type, name) member = nullptr;
  // Fields appear in list order, which is also the order in which Load looks them up.
  RENDER_GL_FUNCTIONS(RENDER_GL_MEMBER)
#undef RENDER_GL_MEMBER

  // Fills every entry; false with `error` naming the first function the driver lacks.
  bool Load(GlProcLookup lookup, std::string& error);
};

}  // namespace render
