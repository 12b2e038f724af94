#pragma once
// A collision shape on an object: a solid (walls, counters, machines push a moving body
// out) or a trigger volume (enter, stay and leave calls, no push).
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/InstanceState.h"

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
  Rigidbody* Body() const { return state_.body; }
  uint32_t Id() const { return state_.id; }

private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  void EngineAttach() override;
  void EngineDetach() override;
  void EngineDisable() override;

  WorldShape ComputeWorld() const;

  // The engine's bookkeeping of this collider; a copy starts without the original's.
  struct State {
    uint32_t id = 0;
    Rigidbody* body = nullptr;
    int32_t listIndex = -1;   // in the physics world's list of colliders
    bool swept = false;       // in the physics sweep list, at entryIndex
    int32_t entryIndex = -1;
    // The first of this collider's pairs, while pairsBuilt is the world's count.
    int32_t firstPair = -1;
    uint64_t pairsBuilt = 0;
    // The world shape last worked out, and what it was worked out from.
    WorldShape world;
    uint64_t worldVersion = 0;
    bool worldKnown = false;
    std::string worldShapeName;
    Vec3 worldCenter{0.0f}, worldSize{0.0f};
    float worldRadius = 0.0f, worldHeight = 0.0f;
  };
  mutable InstanceState<State> state_;
};

}  // namespace eng
