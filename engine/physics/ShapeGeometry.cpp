// Nearest points and overlap tests of collider shapes.
#include "engine/physics/ShapeGeometry.h"

#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace eng {

namespace shapes {

// Solves for the nearest points of the two infinite lines, then clamps s and t to 0..1. The result
// is squared, so callers can compare it with a squared radius without a root.
float SegmentSegmentDistSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s, t;
  constexpr float kEps = 1e-9f;
  // A squared length of at most kEps counts as a point, which keeps a and e out of the divisions
  // below.
  if (a <= kEps && e <= kEps) {
    c1 = p1;
    c2 = p2;
    return glm::dot(c1 - c2, c1 - c2);
  }
  if (a <= kEps) {
    s = 0.0f;
    t = Clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      t = 0.0f;
      s = Clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // For parallel segments denom is 0 and s has no single answer, so it starts at 0 and t
      // follows from it.
      s = denom != 0.0f ? Clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t moves the second point, so s must be solved again for that end. With segments
      // (0,0,0)-(2,0,0) and (1,1,0)-(2,2,0), s = 0 gives t = -1; t becomes 0, s becomes 0.5 and
      // the squared distance is 1.
      if (t < 0.0f) {
        t = 0.0f;
        s = Clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return glm::dot(c1 - c2, c1 - c2);
}

Vec3 SegmentPointNearestBox(Vec3 a, Vec3 b, Vec3 h) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Too short to divide by len2, so either end will do.
  if (len2 < 1e-12f) return a;
  float t = Clamp(glm::dot(-a, ab) / len2, 0.0f, 1.0f);  // start at the point nearest the centre
  for (int i = 0; i < 4; ++i) {
    const Vec3 q = ClosestOnBox(a + ab * t, h);
    const float next = Clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f);
    if (std::abs(next - t) < 1e-5f) break;
    t = next;
  }
  return a + ab * t;
}

// Works in A's frame and tries 15 axes: three of A, three of B and the nine cross products of
// their edges. One axis with a gap between the boxes proves them apart; boxes that just touch
// count as overlapping.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
  const glm::mat3 ra = glm::mat3_cast(A.rotation), rb = glm::mat3_cast(B.rotation);
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(ra[i], rb[j]);
      // Nearly parallel edges give a cross product near zero, where both sides of the test vanish;
      // the small margin keeps rounding from reporting a gap.
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  const Vec3 d = B.center - A.center;
  const float t[3] = {glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2])};
  const float* a = &A.halfExtents.x;
  const float* b = &B.halfExtents.x;
  for (int i = 0; i < 3; ++i) {
    const float rA = a[i], rB = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    if (std::abs(t[i]) > rA + rB) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float rA = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j], rB = b[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > rA + rB) return false;
  }
  // The cross products aren't normalised, as both sides of the comparison scale alike.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float rA = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      const float rB = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > rA + rB) return false;
    }
  }
  return true;
}

void ToBoxLocal(const WorldShape& box, const WorldShape& round, Vec3& a, Vec3& b) {
  if (box.rotation == IdentityQuat()) {  // most boxes stand square: turning by nothing is exact
    a = round.segmentA - box.center;
    b = round.segmentB - box.center;
    return;
  }
  const Quat inv = glm::inverse(box.rotation);
  a = inv * (round.segmentA - box.center);
  b = inv * (round.segmentB - box.center);
}

}  // namespace shapes

using namespace shapes;

bool PhysicsWorld::Overlap(const WorldShape& a, const WorldShape& b) {
  // Cheap rejection by world bounds before the exact tests; bounds that only touch go on.
  for (int i = 0; i < 3; ++i)
    if (a.aabbMax[i] < b.aabbMin[i] || b.aabbMax[i] < a.aabbMin[i]) return false;
  if (IsRound(a) && IsRound(b)) {
    Vec3 c1, c2;
    const float r = a.radius + b.radius;
    // A round shape is a segment thickened by its radius, so two overlap when their segments are
    // within the sum of the radii.
    return SegmentSegmentDistSq(a.segmentA, a.segmentB, b.segmentA, b.segmentB, c1, c2) <= r * r;
  }
  if (!IsRound(a) && !IsRound(b)) return BoxBox(a, b);
  const WorldShape& box = IsRound(a) ? b : a;
  const WorldShape& round = IsRound(a) ? a : b;
  Vec3 sa, sb;
  ToBoxLocal(box, round, sa, sb);
  const Vec3 p = SegmentPointNearestBox(sa, sb, box.halfExtents);
  return PointBoxDistSq(p, box.halfExtents) <= round.radius * round.radius;
}

}  // namespace eng
