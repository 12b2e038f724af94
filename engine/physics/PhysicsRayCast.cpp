// Ray casts against every collider of the scene.
#include "engine/physics/PhysicsWorld.h"

#include "engine/scene/Scene.h"

#include <cmath>
#include <limits>

namespace eng {

namespace {

// Clips the ray against the three slabs of a box centred at zero, with o and d in the box's own
// frame. tMin starts at 0, so an origin inside gives tHit 0. With o.x = -5, d.x = 1 and h.x = 1,
// the x slab spans 4 to 6.
bool RayBox(Vec3 o, Vec3 d, Vec3 h, float& tHit) {
  float tMin = 0.0f, tMax = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces can't be divided by d[i]; it misses unless it starts between
    // them.
    if (std::abs(d[i]) < 1e-9f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
    } else {
      float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
      // A box behind the origin ends here too, since its tMax is below zero.
      if (tMin > tMax) return false;
    }
  }
  tHit = tMin;
  return true;
}

}  // namespace

bool PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance, RayHit& hit, bool hitTriggers) const {
  const float len = glm::length(direction);
  if (len < 1e-9f) return false;
  // Unit length makes t a distance, comparable with maxDistance.
  const Vec3 dir = direction / len;
  bool any = false;
  float best = maxDistance;
  for (Collider* c : colliders_) {
    if (!c || !c->Owner().IsActiveInScene() || (c->isTrigger && !hitTriggers)) continue;
    const WorldShape s = c->World();
    float t = 0.0f;
    bool ok = false;
    if (s.shape == ColliderShape::Sphere) {
      const Vec3 m = origin - s.center;
      const float b = glm::dot(m, dir), cc = glm::dot(m, m) - s.radius * s.radius;
      if (cc <= 0.0f) {
        t = 0.0f;
        ok = true;
      } else if (b <= 0.0f) {
        const float disc = b * b - cc;
        if (disc >= 0.0f) {
          t = -b - std::sqrt(disc);
          ok = true;
        }
      }
    } else {
      // Capsules are tested as the box around them.
      Vec3 h = s.halfExtents;
      if (s.shape == ColliderShape::Capsule)
        h = Vec3(s.radius, glm::length(s.segmentB - s.segmentA) * 0.5f + s.radius, s.radius);
      const Quat inv = glm::inverse(s.rotation);
      // Rotation keeps lengths, so t is still a world distance.
      ok = RayBox(inv * (origin - s.center), inv * dir, h, t);
    }
    // A hit at exactly maxDistance counts, and of equal distances the later collider wins.
    if (ok && t <= best) {
      best = t;
      hit.collider = c;
      hit.distance = t;
      hit.point = origin + dir * t;
      any = true;
    }
  }
  return any;
}

}  // namespace eng
