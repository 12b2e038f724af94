/*
 * Checks that a label copies the rotation of its camera on every scene step, and that one with no
 * camera set is left as it was. Forward and up vectors are compared rather than angles, since
 * different angles can describe the same rotation.
 */
#include "game/effects/UIFaceCamera.h"

#include "engine/input/Camera.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

void ExpectVec(eng::Vec3 got, eng::Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(UIFaceCamera, TakesTheCameraOrientationNotTheDirectionToIt) {
  eng::Scene scene;
  auto& cameraObject = scene.CreateObject("Camera");
  auto& camera = cameraObject.AddComponent<eng::Camera>();
  cameraObject.transform.SetPosition({0.0f, 10.0f, -10.0f});
  cameraObject.transform.SetEulerAngles({40.0f, 30.0f, 0.0f});
  auto& label = scene.CreateObject("PriceLabel");
  // The label stands well off the camera's line of sight, so turning towards the camera would give
  // another forward vector than copying its rotation.
  label.transform.SetPosition({7.0f, 0.0f, 3.0f});
  label.AddComponent<game::UIFaceCamera>().cameraToLookAt = &camera;
  scene.Step(1.0f / 64.0f);
  ExpectVec(label.transform.Forward(), cameraObject.transform.Forward());
  ExpectVec(label.transform.Up(), cameraObject.transform.Up());

  // A second rotation shows that the label follows the camera and does not copy it just once.
  cameraObject.transform.SetEulerAngles({10.0f, 200.0f, 0.0f});
  scene.Step(1.0f / 64.0f);
  ExpectVec(label.transform.Forward(), cameraObject.transform.Forward());
  ExpectVec(label.transform.Up(), cameraObject.transform.Up());
}

TEST(UIFaceCamera, WithoutACameraTheLabelKeepsItsRotation) {
  eng::Scene scene;
  auto& label = scene.CreateObject("PriceLabel");
  label.transform.SetEulerAngles({0.0f, 45.0f, 0.0f});
  label.AddComponent<game::UIFaceCamera>();
  scene.Step(1.0f / 64.0f);
  EXPECT_NEAR(label.transform.EulerAngles().y, 45.0f, 1e-4f);
}

}  // namespace
