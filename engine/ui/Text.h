/*
 * Holds a label's string and look as plain data, with no drawing or layout of its own.
 */
#pragma once
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace eng {

class Text : public Component {
public:
  std::string text;
  float fontSize = 32.0f;
  Vec4 color{1.0f};
  std::string align = "center";  // "left", "center" or "right"

  static void Fields(FieldList<Text>& f);
};

}  // namespace eng
