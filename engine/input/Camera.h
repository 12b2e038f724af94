#pragma once
// A perspective camera. The main camera is the one tagged "MainCamera" (else the first).
// View space: +X right, +Y up, +Z forward; screen pixels have their origin at the top left.
//
// The field of view is vertical, so a narrow screen (a phone held upright) sees less
// across. With `fitWidth` set, the eye backs away along its view axis until at least
// `fitWidth` world units fit across the screen at `fitDistance` in front of the camera's
// placed position; the angles of view stay the same, so nothing new comes in sight above.
// With `fitMaxPullBack` set it backs away no further than that, so what is near the
// camera stays large enough to see on a narrow screen (which then sees less across).
// The object's transform is not moved: the eye is where the camera looks from.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

class Scene;

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  Vec4 background{0.55f, 0.75f, 0.9f, 1.0f};
  float fitWidth = 0.0f;      // world units kept in view across the screen; 0: no fitting
  float fitDistance = 10.0f;  // where they are measured, along the view axis
  float fitMaxPullBack = 0.0f;  // the farthest the eye backs away; 0: no limit
  // How far the picture is drawn off the eye, for a moment's look elsewhere: the view and
  // everything drawn through it move, the eye, its rays and the transform do not.
  Vec3 shownShift{0.0f};

  // How far the eye backs away on a screen of this width / height.
  float PullBack(float aspect) const;
  Vec3 Eye(float aspect) const;
  // Where the picture is drawn from: the eye and the shown shift.
  Vec3 ShownEye(float aspect) const { return Eye(aspect) + shownShift; }
  // Half the width of the view at `fitDistance`, in world units.
  float HalfWidthInView(float aspect) const;

  static void Fields(FieldList<Camera>& f);
  static Camera* Main(const Scene& scene);

  // The camera's rotation angle about the vertical axis, in degrees.
  float Heading() const;
  // A ray from the eye (the shown shift left out).
  Ray ScreenPointToRay(Vec2 screen, Vec2 screenSize) const;
  // The view of the picture, from the shown eye.
  Mat4 View(float aspect) const;
  Mat4 Projection(float aspect) const;
  // Projection * View: world points to clip space.
  Mat4 ViewProjection(float aspect) const { return Projection(aspect) * View(aspect); }
  // Screen pixel of a world point; false when it lies behind the camera.
  bool WorldToScreen(Vec3 world, Vec2 screenSize, Vec2& screen) const;
  // The same with the camera's ViewProjection for the screen's aspect worked out once, for
  // many points of one frame.
  static bool WorldToScreen(const Mat4& viewProj, Vec3 world, Vec2 screenSize, Vec2& screen);
};

}  // namespace eng
