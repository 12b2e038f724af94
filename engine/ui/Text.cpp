/*
 * Binds the label's string and look to their scene names.
 */
#include "engine/ui/Text.h"

namespace eng {

void Text::Fields(FieldList<Text>& f) {
  f.add("text", &Text::text).add("fontSize", &Text::fontSize).add("color", &Text::color).add("align", &Text::align);
}

}  // namespace eng
