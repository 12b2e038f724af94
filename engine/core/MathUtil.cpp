/*
 * Builds and takes apart rotations under the header's axis convention, and adds the interpolation,
 * curve and rounding helpers. EulerDegrees fixes the order of the turns, and ToEulerDegrees relies
 * on that same order to undo it.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

Quat EulerDegrees(Vec3 d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;
}

Quat EulerDegrees(float x, float y, float z) { return EulerDegrees(Vec3(x, y, z)); }

namespace {
float Wrap360(float deg) {
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative such as -0.000001
  // rounds to 360 when 360 is added, which the last step turns into 0.
  float w = std::fmod(deg, 360.0f);
  if (w < 0.0f) w += 360.0f;
  if (w >= 360.0f) w -= 360.0f;
  return w;
}
}  // namespace

Vec3 ToEulerDegrees(const Quat& q) {
  // Inverse of qy * qx * qz on the rotation matrix M = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Column-major: m[col][row]. Row 1, column 2 holds -sin(x).
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near a pitch of 90 degrees either way, heading and roll turn about the same axis and can't
    // be told apart, so roll is set to 0 and heading takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

float HeadingDegrees(const Quat& q) {
  const Vec3 f = glm::normalize(q) * kForward;
  // A forward axis pointing straight up or down has no direction on the ground, so the heading
  // comes from the angles instead.
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return ToEulerDegrees(q).y;
  return Wrap360(glm::degrees(std::atan2(f.x, f.z)));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  if (glm::dot(forward, forward) < 1e-12f) return IdentityQuat();
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight along `up`: any right axis perpendicular to it will do.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  // The columns are where the X, Y and Z axes end up, so their order must stay right, up, forward.
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat Slerp(const Quat& from, const Quat& to, float t) { return glm::slerp(from, to, Clamp01(t)); }

// t is not clamped: 1.5 goes half the distance past b.
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float Length(Vec3 v) { return glm::length(v); }

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

Vec3 QuadraticBezier(float t, Vec3 p0, Vec3 p1, Vec3 p2) {
  const float u = 1.0f - t;
  return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

Vec3 CubicBezier(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
  const float u = 1.0f - t;
  return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

int RoundHalfToEven(float v) {
  // NaN would pass through the clamp, and converting it to int is undefined.
  if (std::isnan(v)) return 0;
  const double nearest = std::nearbyint(static_cast<double>(v));
  return static_cast<int>(std::clamp(nearest, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace eng
