/*
 * Runs position tweens from a pool of reusable slots, with a separate list of slot numbers giving
 * the order in which they apply.
 */
#include "engine/tween/Tweens.h"

#include "engine/scene/GameObject.h"

namespace eng {

void Tweens::Add(GameObject& object, TweenAxis axis, float to, float duration) {
  // A reused slot still holds its former tween's values, so they are reset here, except the start
  // value, which Update sets.
  const uint32_t index = free_.Take(tweens_);
  Tween& t = tweens_[index];
  t.target = Ref<GameObject>(object);
  t.axis = axis;
  t.started = false;
  t.to = to;
  t.duration = duration;
  t.elapsed = 0.0f;
  order_.push_back(index);
}

void Tweens::Update(float dt) {
  size_t kept = 0;
  // Compacts the list in place: kept never passes the read position, so no unread entry is
  // overwritten.
  for (const uint32_t i : order_) {
    Tween& t = tweens_[i];
    GameObject* o = t.target.Get();
    if (o) {
      Transform& tr = o->transform;
      Vec3 p = tr.Position();
      float& coord = t.axis == TweenAxis::X ? p.x : p.z;
      // The start value is read when the tween first runs, as a newly started move would.
      if (!t.started) {
        t.from = coord;
        t.started = true;
      }
      t.elapsed += dt;
      // A zero duration finishes at once without dividing. From 0 to 10, halfway through, Ease
      // gives 0.75 and the coordinate is 7.5.
      const float k = t.duration <= 0.0f ? 1.0f : Ease(t.elapsed >= t.duration ? 1.0f : t.elapsed / t.duration);
      coord = t.from + (t.to - t.from) * k;
      tr.SetPosition(p);
      if (t.duration > 0.0f && t.elapsed < t.duration) {
        order_[kept++] = i;
        continue;
      }
    }
    t.target.Reset();
    free_.Free(i);
  }
  order_.resize(kept);
}

}  // namespace eng
