#pragma once
// A step of the first-play guide: the first dirty chair. Its object moves to the chair
// that needs cleaning; before any does, it waits at a chair where a customer sits (the
// one that will need cleaning next). Once the chair it pointed at is clean it switches
// itself off and the guide moves on. Chairs are found by a search of the scene.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "game/service/Chair.h"

namespace game {

class DirtyChairGuide : public eng::Behaviour {
public:
  static void Fields(eng::FieldList<DirtyChairGuide>&) {}

  void OnFrame() override;

private:
  eng::Ref<Chair> dirty_;  // the dirty chair pointed at, once there is one
};

}  // namespace game
