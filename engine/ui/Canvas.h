#pragma once
// Data of the user interface: what the renderer draws and the platform layer clicks.
// Screen-space elements sit under a Canvas; world-space ones are placed by their transform.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

#include <string>

namespace eng {

// A layer of interface: on the screen, or placed in the world by its transform.
class Canvas : public Component {
public:
  bool worldSpace = false;
  float pixelsPerUnit = 100.0f;  // world-space canvases: pixels of layout per world unit
  int sortOrder = 0;
  // Set by the game while a figure stands under a standing world-space sign: how far, from
  // 0 to 1, the sign is raised on the screen to clear that figure's head. Not scene-set.
  float clearing = 0.0f;
  Ref<GameObject> clearOf;
  // World-space signs: kept on the screen while the thing under it is level with the screen,
  // even when that thing is out of sight to a side (a machine's status at the kitchen).
  bool keepInSight = false;

  static void Fields(FieldList<Canvas>& f);
};

}  // namespace eng
