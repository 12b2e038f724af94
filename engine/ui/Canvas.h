#pragma once
// Data of the user interface: what the renderer draws and the platform layer clicks.
// Screen-space elements sit under a Canvas; world-space ones are placed by their transform.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace eng {

// A layer of interface: on the screen, or placed in the world by its transform.
class Canvas : public Component {
public:
  bool worldSpace = false;
  float pixelsPerUnit = 100.0f;  // world-space canvases: pixels of layout per world unit
  int sortOrder = 0;
  // World-space signs: kept on the screen while the thing under it is level with the screen,
  // even when that thing is out of sight to a side (a machine's status at the kitchen).
  bool keepInSight = false;

  static void Fields(FieldList<Canvas>& f);
};

}  // namespace eng
