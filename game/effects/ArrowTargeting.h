#pragma once
// A flat arrow on the ground that points at a target and hides once it is within
// `visibilityDistanceThreshold` of it. Only its renderer is switched: the object stays
// active and keeps turning. With `distanceAhead` it lies that far from its own place
// towards the target (out from under the cook whose feet it sits at); its place, where
// the distance is measured from, is where the scene puts it.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Renderer.h"

namespace game {

class ArrowTargeting : public eng::Behaviour {
public:
  eng::Ref<eng::GameObject> target;
  float visibilityDistanceThreshold = 1.0f;
  float distanceAhead = 0.0f;

  static void Fields(eng::FieldList<ArrowTargeting>& f) {
    f.add("target", &ArrowTargeting::target)
        .add("visibilityDistanceThreshold", &ArrowTargeting::visibilityDistanceThreshold)
        .add("distanceAhead", &ArrowTargeting::distanceAhead);
  }

  void OnStart() override;
  void OnFrame() override;

private:
  eng::Ref<eng::Renderer> arrowRenderer;
  eng::Vec3 home_{0.0f};  // its place in its parent at its first frame
};

}  // namespace game
