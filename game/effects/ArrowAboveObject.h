#pragma once
// The first-play guide: an arrow bobbing above the first of a series of targets. When the
// current target is switched off (its step is done) the arrow moves on to the next one, at
// most one per frame and never back; once the last target is off, the guide and its ground
// arrow switch themselves off. Progress is read only from the targets' activation.
//
// The arrow's tip hovers `heightAboveTarget` over the top of the target's own standing
// signs (a pay point's price disc), or over the target itself when it has none: close
// over what it points at, so that from any camera it lands on the target on the screen
// and not on whatever stands behind it.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace game {

class ArrowAboveObject : public eng::Behaviour {
public:
  std::vector<eng::Ref<eng::GameObject>> targets;
  eng::Ref<eng::GameObject> arrowTargetingObject;
  float heightAboveTarget = 3.21f;
  float floatAmplitude = 0.3f;
  float floatFrequency = 3.21f;  // radians per second

  static void Fields(eng::FieldList<ArrowAboveObject>& f) {
    f.add("targets", &ArrowAboveObject::targets)
        .add("arrowTargetingObject", &ArrowAboveObject::arrowTargetingObject)
        .add("heightAboveTarget", &ArrowAboveObject::heightAboveTarget)
        .add("floatAmplitude", &ArrowAboveObject::floatAmplitude)
        .add("floatFrequency", &ArrowAboveObject::floatFrequency);
  }

  void OnFrame() override;

  int CurrentTargetIndex() const { return currentTargetIndex; }
  // How far the top of the target's standing signs rises above its position; 0 without any.
  static float SignTop(const eng::GameObject& target);

private:
  // A target that is gone counts as switched off.
  bool IsTargetActive(int index) const;

  int currentTargetIndex = 0;
};

}  // namespace game
