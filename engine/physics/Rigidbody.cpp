/*
 * Ties a body to its owner: attaching points the owner's colliders at the body and lists it in the
 * physics world, and detaching undoes both.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace eng {

void Rigidbody::Fields(FieldList<Rigidbody>& f) {
  f.add("isKinematic", &Rigidbody::isKinematic);
}

void Rigidbody::MoveTo(Vec3 position) {
  OwnerTransform().SetPosition(position);
  state_.moved = true;
}

Vec3 Rigidbody::Position() const { return OwnerTransform().Position(); }

void Rigidbody::EngineAttach() {
  for (Collider* c : Owner().GetComponents<Collider>()) c->state_.body = this;
  GetScene().Physics().Add(*this);
}

void Rigidbody::EngineDetach() {
  for (Collider* c : Owner().GetComponents<Collider>()) c->state_.body = nullptr;
  GetScene().Physics().Remove(*this);
}

// Movement is measured from the place the body has when enabled, not from the default zero.
void Rigidbody::EngineEnable() { state_.lastStepPosition = OwnerTransform().Position(); }

}  // namespace eng
