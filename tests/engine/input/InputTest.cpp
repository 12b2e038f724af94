/*
 * Checks the on-screen joystick and the camera's conversions between screen and world. The
 * joystick is driven through pointer calls and read back as a direction of length 1 at most; the
 * camera is asked for rays, screen points and the distance it backs away to fit a width.
 */
#include "engine/input/Camera.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

TEST(JoystickTest, FloatingBaseDeadZoneAndClamp) {
  eng::Scene scene;
  auto& j = scene.CreateObject("joystick").AddComponent<eng::Joystick>();
  j.radius = 100.0f;
  j.deadZone = 0.1f;
  j.PointerDown({300, 400});
  EXPECT_EQ(j.BasePosition(), eng::Vec2(300, 400));
  // 5 pixels of a 100 pixel radius is 0.05, below the dead zone of 0.1.
  j.Drag({305, 400});
  EXPECT_EQ(j.Direction(), eng::Vec2(0.0f)) << "inside the dead zone";
  // Screen y grows downward, so moving from 400 to 350 is up: 50 / 100 = 0.5.
  j.Drag({300, 350});
  EXPECT_NEAR(j.Vertical(), 0.5f, 1e-5f) << "up the screen is up";
  j.Drag({600, 400});
  EXPECT_NEAR(j.Horizontal(), 1.0f, 1e-5f);
  EXPECT_EQ(j.KnobPosition(), eng::Vec2(400, 400)) << "the knob stays within the radius";
  j.PointerUp();
  EXPECT_EQ(j.Direction(), eng::Vec2(0.0f));
  // Axes set directly are limited too: (3, 4) has length 5 and is cut to 1.
  j.SetAxes(3.0f, 4.0f);
  EXPECT_NEAR(glm::length(j.Direction()), 1.0f, 1e-5f);
}

TEST(CameraTest, MainCameraHeadingAndRays) {
  eng::Scene scene;
  // Created first and untagged, so Main has to choose by tag and not by order.
  auto& other = scene.CreateObject("other").AddComponent<eng::Camera>();
  (void)other;
  auto& o = scene.CreateObject("main");
  o.SetTag("MainCamera");
  auto& cam = o.AddComponent<eng::Camera>();
  o.transform.SetRotation(eng::EulerDegrees(0, 90, 0));
  EXPECT_EQ(eng::Camera::Main(scene), &cam);
  EXPECT_NEAR(cam.Heading(), 90.0f, 1e-3f);
  const eng::Ray centre = cam.ScreenPointToRay({640, 360}, {1280, 720});
  EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f);
  eng::Vec2 screen;
  ASSERT_TRUE(cam.WorldToScreen({10, 0, 0}, {1280, 720}, screen));
  EXPECT_NEAR(screen.x, 640.0f, 1e-2f);
  EXPECT_NEAR(screen.y, 360.0f, 1e-2f);
  const eng::Ray left = cam.ScreenPointToRay({0, 360}, {1280, 720});
  EXPECT_GT(left.direction.z, 0.0f) << "left of a camera facing +X is +Z";
}

TEST(CameraTest, AFittedWidthBacksTheEyeAwayOnNarrowScreensOnly) {
  eng::Scene scene;
  auto& o = scene.CreateObject("main");
  auto& cam = o.AddComponent<eng::Camera>();
  cam.fieldOfView = 50.0f;
  cam.fitDistance = 10.0f;
  EXPECT_EQ(cam.PullBack(9.0f / 16.0f), 0.0f) << "no fitting asked for";
  cam.fitWidth = 16.0f;
  EXPECT_EQ(cam.PullBack(16.0f / 9.0f), 0.0f) << "a wide screen already sees 16 across";
  // The half width needed is 8, and 10 away the camera sees 10 * tan(25°) * 9/16 = 2.6. It needs a
  // distance of about 30.5, so it backs away about 20.5.
  EXPECT_GT(cam.PullBack(9.0f / 16.0f), 15.0f);
  EXPECT_EQ(o.transform.Position(), eng::Vec3(0.0f)) << "only the eye moves";

  // Upright, the two ends of the fitted width touch the screen's sides, and taps and
  // pictures agree on where the eye is.
  const eng::Vec2 upright(720, 1280);
  eng::Vec2 left, right, middle;
  ASSERT_TRUE(cam.WorldToScreen({-8, 0, 10}, upright, left));
  ASSERT_TRUE(cam.WorldToScreen({8, 0, 10}, upright, right));
  ASSERT_TRUE(cam.WorldToScreen({0, 0, 10}, upright, middle));
  EXPECT_NEAR(left.x, 0.0f, 0.5f);
  EXPECT_NEAR(right.x, 720.0f, 0.5f);
  EXPECT_NEAR(middle.y, 640.0f, 0.5f);
  const eng::Ray ray = cam.ScreenPointToRay(right, upright);
  // Follows the ray to the plane z = 10, where the fitted width lies.
  const eng::Vec3 hit = ray.origin + ray.direction * ((10.0f - ray.origin.z) / ray.direction.z);
  EXPECT_NEAR(hit.x, 8.0f, 1e-3f);
  EXPECT_NEAR(cam.HalfWidthInView(9.0f / 16.0f), 8.0f, 1e-3f);

  // A limit keeps the eye near: the screen then sees less than the fitted width.
  cam.fitMaxPullBack = 5.0f;
  EXPECT_EQ(cam.PullBack(9.0f / 16.0f), 5.0f);
  EXPECT_EQ(cam.PullBack(16.0f / 9.0f), 0.0f);
  EXPECT_LT(cam.HalfWidthInView(9.0f / 16.0f), 8.0f);
}

}  // namespace
