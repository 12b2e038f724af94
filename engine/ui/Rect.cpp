/*
 * Binds the rectangle's size and placement values to their scene file names.
 */
#include "engine/ui/Rect.h"

namespace eng {

void Rect::Fields(FieldList<Rect>& f) {
  f.add("size", &Rect::size)
      .add("anchoredPosition", &Rect::anchoredPosition)
      .add("anchor", &Rect::anchor)
      .add("pivot", &Rect::pivot);
}

}  // namespace eng
