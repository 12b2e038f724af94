/*
 * Turns a collider's scene-set fields and its object's transform into a shape in world space, and
 * ties the collider to the scene's physics world. World() hands out a cached shape and has
 * ComputeWorld() rebuild it once the transform's version or a copied setting differs. Attaching
 * adds the collider to the physics world, detaching removes it, and disabling ends its pairs.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Collider::Fields(FieldList<Collider>& f) {
  f.add("shape", &Collider::shape)
      .add("center", &Collider::center)
      .add("size", &Collider::size)
      .add("radius", &Collider::radius)
      .add("height", &Collider::height)
      .add("isTrigger", &Collider::isTrigger);
}

ColliderShape Collider::Shape() const {
  if (shape == "sphere") return ColliderShape::Sphere;
  if (shape == "capsule") return ColliderShape::Capsule;
  // Any other name, a misspelt one included, counts as a box.
  return ColliderShape::Box;
}

const WorldShape& Collider::World() const {
  const uint64_t version = OwnerTransform().WorldVersion();
  // The fields are public and can change without notice, so each one that shapes the result is
  // compared with its copy; a new field used by ComputeWorld() must be added here and below.
  if (!state_.worldKnown || version != state_.worldVersion || shape != state_.worldShapeName || center != state_.worldCenter ||
      size != state_.worldSize || radius != state_.worldRadius || height != state_.worldHeight) {
    state_.world = ComputeWorld();
    state_.worldVersion = version;
    state_.worldKnown = true;
    state_.worldShapeName = shape;
    state_.worldCenter = center;
    state_.worldSize = size;
    state_.worldRadius = radius;
    state_.worldHeight = height;
  }
  return state_.world;
}

WorldShape Collider::ComputeWorld() const {
  const Transform& t = OwnerTransform();
  const Vec3 scale = glm::abs(t.LossyScale());
  WorldShape w;
  w.shape = Shape();
  w.rotation = t.Rotation();
  w.center = t.Position() + w.rotation * (center * scale);
  if (w.shape == ColliderShape::Box) {
    w.halfExtents = glm::abs(size * scale) * 0.5f;
    const glm::mat3 r = glm::mat3_cast(w.rotation);
    // Half size of the upright box around the turned one: a cube with half extents of 1 turned 45
    // degrees about Y reaches 0.71 + 0.71 = 1.41 along X and Z.
    const Vec3 e = glm::abs(r[0]) * w.halfExtents.x + glm::abs(r[1]) * w.halfExtents.y + glm::abs(r[2]) * w.halfExtents.z;
    w.aabbMin = w.center - e;
    w.aabbMax = w.center + e;
    return w;
  }
  if (w.shape == ColliderShape::Sphere) {
    w.radius = radius * std::max({scale.x, scale.y, scale.z});
    w.segmentA = w.segmentB = w.center;
  } else {
    w.radius = radius * std::max(scale.x, scale.z);
    // The height includes both round ends: height 2 and radius 0.5 leave 0.5 to each side of the
    // center. A height below the diameter gives 0, which makes a sphere.
    const float half = std::max(0.0f, height * scale.y * 0.5f - w.radius);
    const Vec3 axis = w.rotation * kUp;
    w.segmentA = w.center - axis * half;
    w.segmentB = w.center + axis * half;
  }
  w.aabbMin = glm::min(w.segmentA, w.segmentB) - Vec3(w.radius);
  w.aabbMax = glm::max(w.segmentA, w.segmentB) + Vec3(w.radius);
  return w;
}

void Collider::EngineAttach() {
  state_.body = GetComponent<Rigidbody>();
  GetScene().Physics().Add(*this);
}

void Collider::EngineDetach() { GetScene().Physics().Remove(*this); }

// Pairs ended here are skipped by the next ReportChanges(), so they get no leave call.
void Collider::EngineDisable() { GetScene().Physics().EndPairs(*this); }

}  // namespace eng
