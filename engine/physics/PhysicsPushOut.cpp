// Bodies moving: each moved solid body pushed out of the solids it walked into, and every
// body's velocity taken from its move over the step.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace shapes;

void PhysicsWorld::MoveBodies(float dt) {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& body = *bodies_[i];
    if (!body.Owner().IsActiveInScene()) continue;
    if (!body.isKinematic && body.state_.moved) PushOut(body);
    const Vec3 now = body.OwnerTransform().Position();
    body.state_.velocity = dt > 0.0f ? (now - body.state_.lastStepPosition) / dt : Vec3(0.0f);
    body.state_.moved = false;
    body.state_.lastStepPosition = now;
  }
}

void PhysicsWorld::PushOut(Rigidbody& body) {
  Collider* own = body.GetComponent<Collider>();
  if (!own || own->isTrigger) return;
  Transform& t = body.OwnerTransform();
  // A few passes settle a body wedged in a corner between two solids.
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = false;
    WorldShape me = own->World();
    if (!IsRound(me)) {
      // Boxes push out as the round shape around their footprint.
      me.shape = ColliderShape::Sphere;
      me.radius = std::max(me.halfExtents.x, me.halfExtents.z);
      me.segmentA = me.segmentB = me.center;
    }
    for (Collider* other : colliders_) {
      if (!other || other == own || other->isTrigger || other->Body() || !other->IsActiveInScene()) continue;
      const WorldShape s = other->World();
      if (!Overlap(me, s)) continue;
      Vec3 push{0.0f};
      if (IsRound(s)) {
        Vec3 c1, c2;
        SegmentSegmentDistSq(me.segmentA, me.segmentB, s.segmentA, s.segmentB, c1, c2);
        Vec3 n = c1 - c2;
        n.y = 0.0f;
        const float len = glm::length(n);
        const Vec3 dir = len > 1e-6f ? n / len : kRight;
        push = dir * (me.radius + s.radius - len);
      } else {
        Vec3 sa, sb;
        ToBoxLocal(s, me, sa, sb);
        const Vec3 p = SegmentPointNearestBox(sa, sb, s.halfExtents);
        const Vec3 q = ClosestOnBox(p, s.halfExtents);
        Vec3 n = s.rotation * (p - q);
        n.y = 0.0f;
        const float len = glm::length(n);
        if (len > 1e-6f) {
          push = n / len * (me.radius - len);
        } else {
          // The centre is inside the box: leave through the nearest side face.
          const float dx = s.halfExtents.x - std::abs(p.x), dz = s.halfExtents.z - std::abs(p.z);
          const Vec3 local = dx < dz ? Vec3(p.x < 0 ? -(dx + me.radius) : dx + me.radius, 0, 0)
                                     : Vec3(0, 0, p.z < 0 ? -(dz + me.radius) : dz + me.radius);
          push = s.rotation * local;
          push.y = 0.0f;
        }
      }
      if (glm::dot(push, push) > 1e-12f) {
        t.SetPosition(t.Position() + push);
        me.segmentA += push;
        me.segmentB += push;
        me.center += push;
        me.aabbMin += push;
        me.aabbMax += push;
        moved = true;
      }
    }
    if (!moved) break;
  }
}

}  // namespace eng
