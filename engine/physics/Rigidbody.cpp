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
  moved_ = true;
}

Vec3 Rigidbody::Position() const { return OwnerTransform().Position(); }

void Rigidbody::EngineAttach() {
  for (Collider* c : Owner().GetComponents<Collider>()) c->body_ = this;
  GetScene().Physics().Add(*this);
}

void Rigidbody::EngineDetach() {
  for (Collider* c : Owner().GetComponents<Collider>()) c->body_ = nullptr;
  GetScene().Physics().Remove(*this);
}

void Rigidbody::EngineEnable() { lastStepPosition_ = OwnerTransform().Position(); }

}  // namespace eng
