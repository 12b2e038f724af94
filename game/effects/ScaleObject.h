#pragma once
// A pulse that draws the eye to something just bought: the object grows to scaleFactor
// times its resting size and back, twice, each phase lasting `duration` seconds.
#include "engine/core/MathUtil.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

class ScaleObject : public eng::Behaviour {
public:
  float scaleFactor = 2.0f;
  float duration = 1.0f;  // seconds per phase

  static void Fields(eng::FieldList<ScaleObject>& f) {
    f.add("scaleFactor", &ScaleObject::scaleFactor)
        .add("duration", &ScaleObject::duration)
        .action("TriggerScaling", &ScaleObject::TriggerScaling);
  }

  // The resting size is taken when the component comes to life, so a pulse started in
  // the same step as the object's activation grows from the real size; the first frame
  // takes it again.
  void OnCreate() override { originalScale = OwnerTransform().LocalScale(); }
  void OnStart() override { originalScale = OwnerTransform().LocalScale(); }

  // Up, down, up, down; always ends at the resting size.
  eng::Routine ScaleUpAndDownTwice();
  void TriggerScaling() { StartRoutine(ScaleUpAndDownTwice()); }
  // Moves the local scale linearly from where it is to `targetScale` over `duration`.
  eng::Routine ScaleOverTime(eng::Vec3 targetScale);

  eng::Vec3 RestingScale() const { return originalScale; }

private:
  eng::Vec3 originalScale{0.0f};
};

}  // namespace game
