#pragma once
// Moves an object's world X or Z coordinate to a value over a duration, easing out
// (quadratic). Each call is an independent tween; finished tweens free their slot, so a
// steady two tweens a frame keeps memory flat. Tweens apply in the order they were started,
// whatever slot they took, so the newest move on an axis has the last word in a frame.
#include "engine/core/FreeSlots.h"
#include "engine/scene/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

enum class TweenAxis : uint8_t { X, Z };

class Tweens {
public:
  void MoveX(GameObject& object, float to, float duration) { Add(object, TweenAxis::X, to, duration); }
  void MoveZ(GameObject& object, float to, float duration) { Add(object, TweenAxis::Z, to, duration); }
  // The easing of every tween: out-quad on 0..1.
  static float Ease(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

  // Advances every tween by dt (the tween pass of a frame).
  void Update(float dt);
  size_t Active() const { return order_.size(); }
  size_t Capacity() const { return tweens_.size(); }

private:
  struct Tween {
    Ref<GameObject> target;
    TweenAxis axis = TweenAxis::X;
    bool started = false;
    float from = 0.0f, to = 0.0f;
    float duration = 0.0f, elapsed = 0.0f;
  };
  void Add(GameObject& object, TweenAxis axis, float to, float duration);

  std::vector<Tween> tweens_;
  FreeSlots free_;
  std::vector<uint32_t> order_;  // slots of the live tweens, oldest first
};

}  // namespace eng
