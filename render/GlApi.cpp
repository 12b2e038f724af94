/*
 * Fills the function table by expanding the header's list into a lookup, a cast and a null check
 * per entry; the first null ends it, leaving later entries as they were.
 */
#include "render/GlApi.h"

namespace render {

bool GlApi::Load(GlProcLookup lookup, std::string& error) {
#define RENDER_GL_LOAD(type, member, name)                         \
  member = reinterpret_cast<RENDER_GL_TYPE(type, name)>(lookup(#name)); \
  if (!member) {                                                   \
    error = "the OpenGL driver has no " #name;                     \
    return false;                                                  \
  }
  RENDER_GL_FUNCTIONS(RENDER_GL_LOAD)
#undef RENDER_GL_LOAD
  return true;
}

}  // namespace render
