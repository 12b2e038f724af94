/*
 * Names the image's scene settings and turns its fill text into an enum.
 */
#include "engine/ui/Image.h"

namespace eng {

void Image::Fields(FieldList<Image>& f) {
  f.add("sprite", &Image::sprite).add("color", &Image::color).add("fillAmount", &Image::fillAmount).add("fill", &Image::fill);
}

FillMethod Image::Fill() const {
  if (fill == "horizontal") return FillMethod::Horizontal;
  if (fill == "radial") return FillMethod::Radial;
  // Other text, "Radial" with a capital included, means no fill.
  return FillMethod::None;
}

}  // namespace eng
