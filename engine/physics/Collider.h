#pragma once
// A collision shape on an object: a solid (walls, counters, machines push a moving body
// out) or a trigger volume (enter, stay and leave calls, no push).
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace eng {

class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

// The collider in world space. Boxes keep their rotation; capsules stand along the
// object's up axis; a sphere is a capsule with no length.
struct WorldShape {
  ColliderShape shape = ColliderShape::Box;
  Vec3 center{0.0f};
  Quat rotation = IdentityQuat();
  Vec3 halfExtents{0.5f};  // boxes
  Vec3 segmentA{0.0f}, segmentB{0.0f};  // capsules and spheres
  float radius = 0.0f;
  Vec3 aabbMin{0.0f}, aabbMax{0.0f};
};

class Collider : public Component {
public:
  // Scene-set: "box", "sphere" or "capsule".
  std::string shape = "box";
  Vec3 center{0.0f};
  Vec3 size{1.0f};      // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, end to end
  bool isTrigger = false;

  static void Fields(FieldList<Collider>& f);

  ColliderShape Shape() const;
  // Kept between calls while neither the object's placement nor the shape's settings change.
  const WorldShape& World() const;
  // The rigid body on the same object, if any: bodies are what moves.
  Rigidbody* Body() const { return body_; }
  uint32_t Id() const { return id_; }

private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  void EngineAttach() override;
  void EngineDetach() override;
  void EngineDisable() override;

  WorldShape ComputeWorld() const;

  uint32_t id_ = 0;
  Rigidbody* body_ = nullptr;
  // The world shape last worked out, and what it was worked out from.
  mutable WorldShape world_;
  mutable uint64_t worldVersion_ = 0;
  mutable bool worldKnown_ = false;
  mutable std::string worldShapeName_;
  mutable Vec3 worldCenter_{0.0f}, worldSize_{0.0f};
  mutable float worldRadius_ = 0.0f, worldHeight_ = 0.0f;
  bool swept_ = false;  // in the physics sweep list
};

}  // namespace eng
