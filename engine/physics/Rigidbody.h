#pragma once
// A body the physics moves. `MoveTo` places it at once (later reads see the new
// position); the next fixed step pushes a body that is not kinematic out of solids, and
// every fixed step derives the body's velocity from how far it moved.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/InstanceState.h"

namespace eng {

class Rigidbody : public Component {
public:
  bool isKinematic = false;

  static void Fields(FieldList<Rigidbody>& f);

  void MoveTo(Vec3 position);
  Vec3 Position() const;
  Vec3 Velocity() const { return state_.velocity; }

private:
  friend class PhysicsWorld;
  void EngineAttach() override;
  void EngineDetach() override;
  void EngineEnable() override;

  struct State {
    Vec3 velocity{0.0f};
    Vec3 lastStepPosition{0.0f};
    bool moved = false;
    int32_t listIndex = -1;  // in the physics world's list of bodies
  };
  InstanceState<State> state_;
};

}  // namespace eng
