#pragma once
// Touches of the current frame, fed by the platform layer (or a test) before a step.
// Positions are screen pixels, origin at the top left.
#include "engine/core/MathUtil.h"

#include <utility>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// The strips along the screen's edges that a notch, rounded corners or the system's bars
// may cover, in screen pixels. The heads-up display stays inside them.
struct ScreenInsets {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

struct Touch {
  int id = 0;
  Vec2 position{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
  void Press(int id, Vec2 position);
  void Move(int id, Vec2 position);
  void Release(int id);
  // Called by the scene after each frame: begun touches become stationary, ended ones go.
  void AfterFrame();

  const std::vector<Touch>& Touches() const { return touches_; }
  // Puts back a touch list taken with Touches() (a replay).
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }

  Vec2 screenSize{1280.0f, 720.0f};
  // Set by the platform where the screen has them (a phone's browser); none elsewhere.
  ScreenInsets safeArea;

private:
  Touch* Find(int id);
  std::vector<Touch> touches_;
};

}  // namespace eng
