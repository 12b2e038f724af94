/*
 * Registers the canvas's scene fields by name; clearing and clearOf are not among them.
 */
#include "engine/ui/Canvas.h"

namespace eng {

void Canvas::Fields(FieldList<Canvas>& f) {
  f.add("worldSpace", &Canvas::worldSpace).add("pixelsPerUnit", &Canvas::pixelsPerUnit).add("sortOrder", &Canvas::sortOrder)
      .add("keepInSight", &Canvas::keepInSight);
}

}  // namespace eng
