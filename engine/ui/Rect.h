#pragma once
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace eng {

// Placement: `anchor` is a point of the parent (0..1 each way, 0,0 the top left), `pivot`
// the point of this rectangle put there, then moved by `anchoredPosition` pixels.
class Rect : public Component {
public:
  Vec2 size{100.0f, 100.0f};
  Vec2 anchoredPosition{0.0f};
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};

  static void Fields(FieldList<Rect>& f);
};

}  // namespace eng
