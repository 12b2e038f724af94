#pragma once
// A flat arrow on the ground that points at a target and hides once it is within
// `visibilityDistanceThreshold` of it. Only its renderer is switched: the object stays
// active and keeps turning.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Renderer.h"

namespace game {

class ArrowTargeting : public eng::Behaviour {
public:
  eng::Ref<eng::GameObject> target;
  float visibilityDistanceThreshold = 1.0f;

  static void Fields(eng::FieldList<ArrowTargeting>& f) {
    f.add("target", &ArrowTargeting::target).add("visibilityDistanceThreshold", &ArrowTargeting::visibilityDistanceThreshold);
  }

  void OnStart() override;
  void OnFrame() override;

private:
  eng::Ref<eng::Renderer> arrowRenderer;
};

}  // namespace game
