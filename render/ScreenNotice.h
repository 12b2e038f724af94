#pragma once
// A notice over the whole picture, drawn by the window on top of everything else: the game
// paused, or the list of controls. The game stays in sight behind it, dimmed.
#include "engine/core/MathUtil.h"

#include <string>
#include <utility>
#include <vector>

namespace render {

class UiPainter;

struct ScreenNotice {
  std::string title;  // empty: no notice
  // Lines of two columns: a key, and what it does.
  std::vector<std::pair<std::string, std::string>> rows;
  std::string hint;  // a line under the rest, in a quieter colour

  bool Shown() const { return !title.empty(); }
  // On a card centred on a picture of `size` pixels, over the dimmed picture.
  void Draw(UiPainter& painter, eng::Vec2 size) const;
};

}  // namespace render
