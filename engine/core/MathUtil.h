#pragma once
// Vectors, rotations and the small numeric helpers the game shares.
// World convention: Y is up, +Z is forward, +X is right; a positive heading turns
// forward (+Z) toward right (+X) when seen from above.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline Quat IdentityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation from angles in degrees, applied Z, then X, then Y (roll, pitch, heading).
Quat EulerDegrees(Vec3 degrees);
Quat EulerDegrees(float x, float y, float z);
// The angles in degrees (each 0..360) that EulerDegrees turns back into `q`.
Vec3 ToEulerDegrees(const Quat& q);
// Heading of a rotation: the angle about the vertical axis, in degrees.
float HeadingDegrees(const Quat& q);
// Rotation whose forward axis points along `forward`, with `up` as up. A zero forward
// gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Spherical interpolation; t is clamped to 0..1.
Quat Slerp(const Quat& from, const Quat& to, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
float Clamp01(float v);
float Length(Vec3 v);
float Distance(Vec3 a, Vec3 b);

// Points on Bezier curves at t (not clamped).
Vec3 QuadraticBezier(float t, Vec3 p0, Vec3 p1, Vec3 p2);
Vec3 CubicBezier(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);

// Nearest integer; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4). Beyond
// the 32-bit range it is the range's end; NaN gives 0.
int RoundHalfToEven(float v);

}  // namespace eng
