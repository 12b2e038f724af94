/*
 * Each phase is awaited before the next starts, so a pulse is four scalings in a row, every one
 * beginning at the scale the object has then.
 */
#include "game/effects/ScaleObject.h"

#include "engine/scene/GameObject.h"

namespace game {

eng::Routine ScaleObject::ScaleUpAndDownTwice() {
  for (int i = 0; i < 2; ++i) {
    co_await StartRoutine(ScaleOverTime(originalScale * scaleFactor));
    co_await StartRoutine(ScaleOverTime(originalScale));
  }
}

eng::Routine ScaleObject::ScaleOverTime(eng::Vec3 targetScale) {
  eng::Transform& t = OwnerTransform();
  const eng::Vec3 start = t.LocalScale();
  float elapsed = 0.0f;
  while (elapsed < duration) {
    t.SetLocalScale(eng::Lerp(start, targetScale, eng::Clamp01(elapsed / duration)));
    elapsed += DeltaTime();
    co_await eng::NextFrame{};
  }
  // Sets the exact end scale, which the loop stops short of; with a duration of 0 the loop is
  // skipped and this is the whole change.
  t.SetLocalScale(targetScale);
}

}  // namespace game
