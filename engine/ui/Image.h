#pragma once
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace eng {

enum class FillMethod { None, Horizontal, Radial };

class Image : public Component {
public:
  std::string sprite;   // icon name, drawn from code by the renderer
  Vec4 color{1.0f};
  float fillAmount = 1.0f;
  std::string fill = "none";  // "none", "horizontal" or "radial"

  static void Fields(FieldList<Image>& f);
  FillMethod Fill() const;
};

}  // namespace eng
