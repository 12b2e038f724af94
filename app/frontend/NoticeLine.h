#pragma once
// A notice for the player across the top of the window: what the saved game has to say
// (it cannot be loaded, saves fail, saves work again), or why the game cannot start. The
// newest notice of the scene's save manager shows as it comes; one that passes (saves work
// again) goes by itself after kPassingSeconds of real time; a click on a notice puts it away.
#include "engine/core/MathUtil.h"
#include "engine/ui/UiLayout.h"

#include <cstdint>
#include <string>

namespace eng {
class Scene;
}

namespace app {

class NoticeLine {
public:
  static constexpr double kPassingSeconds = 6.0;

  // Shows the scene's newest save notice, if it is new, and lets a passing one go once its
  // time is up; `realSeconds` have passed since the last call.
  void Follow(const eng::Scene& scene, double realSeconds);
  // Shows `text` until it is clicked away (or, when `passing`, for kPassingSeconds).
  void Show(std::string text, bool passing = false);
  bool Shown() const { return !text_.empty(); }
  const std::string& Text() const { return text_; }

  // The notice as drawn on a picture of `size` pixels: its lines (cut between words to fit
  // the width) and the panel they sit on. No lines while nothing is shown.
  std::string Lines(eng::Vec2 size) const;
  eng::UiFrame Frame(eng::Vec2 size) const;
  // A press at `point`: true, and the notice put away, when it landed on the notice.
  bool Click(eng::Vec2 point, eng::Vec2 size);

private:
  std::string text_;
  bool passing_ = false;
  double shownFor_ = 0.0;
  uint64_t seen_ = 0;  // the number of the last save notice taken
};

}  // namespace app
