/*
 * Turns a camera's placement and lens fields into rays, matrices and screen pixels. The screen's
 * aspect sets PullBack, which places Eye behind the transform; picking rays start there, while
 * View starts from the shifted eye and feeds the projection to pixels. Results are worked out
 * afresh at each call, so no call order matters.
 */
#include "engine/input/Camera.h"

#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Camera::Fields(FieldList<Camera>& f) {
  f.add("fieldOfView", &Camera::fieldOfView)
      .add("nearPlane", &Camera::nearPlane)
      .add("farPlane", &Camera::farPlane)
      .add("background", &Camera::background)
      .add("fitWidth", &Camera::fitWidth)
      .add("fitDistance", &Camera::fitDistance)
      .add("fitMaxPullBack", &Camera::fitMaxPullBack);
}

Camera* Camera::Main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.FindAll<Camera>()) {
    // A tagged camera wins wherever it comes in the list; null is returned only when the scene
    // yields no camera.
    if (c->Owner().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::Heading() const { return HeadingDegrees(OwnerTransform().Rotation()); }

namespace {

float Aspect(Vec2 size) { return size.y > 0.0f ? size.x / size.y : 1.0f; }

}  // namespace

float Camera::PullBack(float aspect) const {
  // Half the width of the view per unit ahead.
  const float across = std::tan(glm::radians(fieldOfView) * 0.5f) * std::max(aspect, 1e-6f);
  if (fitWidth <= 0.0f || across <= 0.0f) return 0.0f;
  // With a 90 degree field, aspect 0.5, fitWidth 12 and fitDistance 10, across is 0.5, so 6 / 0.5
  // - 10 backs away 2 units. A wide screen would give a negative result, held at 0.
  const float back = std::max(0.0f, fitWidth * 0.5f / across - fitDistance);
  return fitMaxPullBack > 0.0f ? std::min(back, fitMaxPullBack) : back;
}

Vec3 Camera::Eye(float aspect) const {
  const Transform& t = OwnerTransform();
  return t.Position() - t.Forward() * PullBack(aspect);
}

float Camera::HalfWidthInView(float aspect) const {
  return (fitDistance + PullBack(aspect)) * std::tan(glm::radians(fieldOfView) * 0.5f) * aspect;
}

Ray Camera::ScreenPointToRay(Vec2 screen, Vec2 size) const {
  const float aspect = Aspect(size);
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float nx = size.x > 0.0f ? 2.0f * screen.x / size.x - 1.0f : 0.0f;
  // Pixel y grows downward, so the top row maps to +1. A zero size gives 0, the view axis.
  const float ny = size.y > 0.0f ? 1.0f - 2.0f * screen.y / size.y : 0.0f;
  const Vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1.0f);
  const Transform& t = OwnerTransform();
  return {Eye(aspect), glm::normalize(t.Rotation() * local)};
}

Mat4 Camera::View(float aspect) const {
  const Transform& t = OwnerTransform();
  const Mat4 world = glm::translate(Mat4(1.0f), ShownEye(aspect)) * glm::mat4_cast(t.Rotation());
  return glm::inverse(world);
}

Mat4 Camera::Projection(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

bool Camera::WorldToScreen(Vec3 world, Vec2 size, Vec2& screen) const {
  const float aspect = Aspect(size);
  return WorldToScreen(ViewProjection(aspect), world, size, screen);
}

bool Camera::WorldToScreen(const Mat4& viewProj, Vec3 world, Vec2 size, Vec2& screen) {
  const Vec4 clip = viewProj * Vec4(world, 1.0f);
  // Clip w is the depth ahead of the eye; dividing by a negative one would mirror the point onto
  // the screen. `screen` is left untouched.
  if (clip.w <= 1e-6f) return false;
  const Vec3 ndc = Vec3(clip) / clip.w;
  screen = Vec2((ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y);
  return true;
}

}  // namespace eng
