#pragma once
// The geometry of collider shapes that the physics world's overlap tests, push-out and
// ray casts share: nearest points of segments and boxes, and the box-to-box test.
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"

namespace eng::shapes {

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Closest points of segments p1q1 and p2q2 (parameters s and t).
float SegmentSegmentDistSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2);

inline Vec3 ClosestOnBox(Vec3 p, Vec3 h) { return {Clamp(p.x, -h.x, h.x), Clamp(p.y, -h.y, h.y), Clamp(p.z, -h.z, h.z)}; }

inline float PointBoxDistSq(Vec3 p, Vec3 h) {
  const Vec3 d = p - ClosestOnBox(p, h);
  return glm::dot(d, d);
}

// Point of segment ab (box-local) nearest to the box of half extents h: alternate between
// the nearest point of the box and the nearest point of the segment. Both are convex, so
// this closes in on the nearest pair; a few rounds are plenty for contact tests.
Vec3 SegmentPointNearestBox(Vec3 a, Vec3 b, Vec3 h);

// Whether two boxes overlap (separating axes).
bool BoxBox(const WorldShape& A, const WorldShape& B);

inline bool IsRound(const WorldShape& s) { return s.shape != ColliderShape::Box; }

// Box-local view of a round shape's segment.
void ToBoxLocal(const WorldShape& box, const WorldShape& round, Vec3& a, Vec3& b);

}  // namespace eng::shapes
