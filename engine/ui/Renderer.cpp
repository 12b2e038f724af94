/*
 * Binds the visibility, model, color and size to their scene names.
 */
#include "engine/ui/Renderer.h"

namespace eng {

void Renderer::Fields(FieldList<Renderer>& f) {
  f.add("shown", &Renderer::shown).add("model", &Renderer::model).add("color", &Renderer::color).add("size", &Renderer::size);
}

}  // namespace eng
