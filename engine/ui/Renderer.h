#pragma once
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace eng {

// Whether the object's mesh or sprite is drawn; `model` names what the renderer draws.
class Renderer : public Component {
public:
  bool shown = true;
  std::string model;
  Vec4 color{1.0f};
  Vec3 size{1.0f};

  static void Fields(FieldList<Renderer>& f);
};

}  // namespace eng
