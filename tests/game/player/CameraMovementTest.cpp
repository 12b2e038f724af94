#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/player/CameraMovement.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDt = 1.0f / 60.0f;
const eng::Vec3 kCameraStart{3.0f, 10.0f, -8.0f};

class CameraMovementTest : public ::testing::Test {
protected:
  CameraMovementTest() {
    player = &scene.CreateObject("Player");
    camera = &scene.CreateObject("Main Camera");
    camera->transform.SetPosition(kCameraStart);
    camera->transform.SetEulerAngles({50.0f, 30.0f, 0.0f});
    follow = &camera->AddComponent<game::CameraMovement>();
    follow->_player = player;
  }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }
  // Where the camera belongs over the floor; the player starts at the origin.
  eng::Vec3 Target() const { return player->transform.Position() + kCameraStart; }

  eng::Scene scene;
  eng::GameObject* player = nullptr;
  eng::GameObject* camera = nullptr;
  game::CameraMovement* follow = nullptr;
};

TEST_F(CameraMovementTest, SettlesAtThePlayerPlusOffsetAndStaysThere) {
  follow->_speed = 10.0f;
  Frames(1);  // the offset is taken at creation, with the player at the origin
  player->transform.SetPosition({5.0f, 0.0f, 4.0f});
  Frames(10);
  const eng::Vec3 afterSpeedFrames = camera->transform.Position();
  EXPECT_NEAR(afterSpeedFrames.x, Target().x, 0.15f);
  EXPECT_NEAR(afterSpeedFrames.z, Target().z, 0.15f);
  Frames(20);
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    EXPECT_NEAR(camera->transform.Position().x, Target().x, 1e-3f);
    EXPECT_NEAR(camera->transform.Position().z, Target().z, 1e-3f);
  }
  EXPECT_FLOAT_EQ(camera->transform.Position().y, kCameraStart.y);
  // Finished moves free their slots: two a frame keep the tween table small.
  EXPECT_LE(scene.GetTweens().Capacity(), 40u);
}

TEST_F(CameraMovementTest, NeverChangesHeightOrRotation) {
  follow->_speed = 5.0f;
  const eng::Quat rotation = camera->transform.Rotation();
  Frames(1);
  for (int i = 0; i < 60; ++i) {
    player->transform.SetPosition({0.05f * i, 0.1f * i, -0.03f * i});  // up a ramp
    Frames(1);
    EXPECT_FLOAT_EQ(camera->transform.Position().y, kCameraStart.y);
  }
  EXPECT_EQ(camera->transform.Rotation(), rotation);
}

TEST_F(CameraMovementTest, AtSpeedOneKeepsUpWithTheMovingPlayer) {
  follow->_speed = 1.0f;
  Frames(1);
  for (int i = 1; i <= 30; ++i) {
    player->transform.SetPosition({0.1f * i, 0.0f, 0.05f * i});
    Frames(1);
    EXPECT_NEAR(camera->transform.Position().x, Target().x, 1e-4f);
    EXPECT_NEAR(camera->transform.Position().z, Target().z, 1e-4f);
  }
}

TEST_F(CameraMovementTest, AtSpeedTenTrailsAMovingPlayer) {
  follow->_speed = 10.0f;
  Frames(1);
  const float stepPerFrame = 0.1f;
  for (int i = 1; i <= 120; ++i) {
    player->transform.SetPosition({stepPerFrame * i, 0.0f, 0.0f});
    Frames(1);
  }
  // A steady lag of a few frames of movement, short of the ten a move lasts.
  const float lagFrames = (Target().x - camera->transform.Position().x) / stepPerFrame;
  EXPECT_GT(lagFrames, 2.0f);
  EXPECT_LT(lagFrames, 10.0f);
}

TEST_F(CameraMovementTest, WithTimeStoppedJumpsToTheTarget) {
  follow->_speed = 10.0f;
  Frames(1);
  player->transform.SetPosition({-4.0f, 0.0f, 7.0f});
  scene.time.timeScale = 0.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(camera->transform.Position().x, Target().x);
  EXPECT_FLOAT_EQ(camera->transform.Position().z, Target().z);
}

TEST_F(CameraMovementTest, WithTimeStoppedMidGameJumpsToTheTarget) {
  // After a while of play the moves in flight sit in reused slots in no particular order.
  follow->_speed = 10.0f;
  Frames(1);
  for (int i = 1; i <= 45; ++i) {
    player->transform.SetPosition({0.2f * i, 0.0f, -0.1f * i});
    Frames(1, i % 3 == 0 ? 2.0f * kDt : kDt);
  }
  player->transform.SetPosition({-100.0f, 0.0f, 40.0f});
  scene.time.timeScale = 0.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(camera->transform.Position().x, Target().x);
  EXPECT_FLOAT_EQ(camera->transform.Position().z, Target().z);
}

// A framed camera stops short of the walls: its view across (8.29 either side at a
// 1280x720 screen) stays between them, and on the middle when it sees more than the room.
TEST_F(CameraMovementTest, AFramedCameraKeepsItsViewBetweenTheWalls) {
  auto& lens = camera->AddComponent<eng::Camera>();
  lens.fieldOfView = 50.0f;
  lens.fitDistance = 10.0f;
  scene.GetInput().screenSize = {1280.0f, 720.0f};
  follow->_speed = 1.0f;
  const float half = lens.HalfWidthInView(1280.0f / 720.0f);
  const struct {
    float minX, maxX, playerX, cameraX;
  } cases[] = {
      {0.0f, 0.0f, 40.0f, 40.0f + kCameraStart.x},  // no frame: the player's X plus the offset
      {0.0f, 30.0f, 12.0f, 12.0f + kCameraStart.x},
      {0.0f, 30.0f, -5.0f, half},
      {0.0f, 30.0f, 29.0f, 30.0f - half},
      {0.0f, 10.0f, 9.0f, 5.0f},  // the screen sees more than the room
  };
  Frames(1);
  for (const auto& c : cases) {
    follow->_frameMinX = c.minX;
    follow->_frameMaxX = c.maxX;
    player->transform.SetPosition({c.playerX, 0.0f, 0.0f});
    Frames(3);
    EXPECT_NEAR(camera->transform.Position().x, c.cameraX, 1e-3f) << c.minX << ".." << c.maxX << " at " << c.playerX;
    EXPECT_NEAR(camera->transform.Position().z, kCameraStart.z, 1e-3f);
  }
}

// Held upright with the room's width fitted, the screen sees more floor from bottom to top
// than the room is deep: the room's middle stays in the middle. Sideways it follows.
TEST_F(CameraMovementTest, AFramedCameraCentresARoomItSeesWholeFromFrontToBack) {
  camera->transform.SetEulerAngles({55.0f, 0.0f, 0.0f});
  auto& lens = camera->AddComponent<eng::Camera>();
  lens.fieldOfView = 50.0f;
  lens.fitWidth = 30.0f;
  lens.fitDistance = 12.0f;
  follow->_speed = 1.0f;
  follow->_frameMinZ = -20.0f;
  follow->_frameMaxZ = 20.0f;
  Frames(1);
  const struct {
    eng::Vec2 screen;
    float playerZ, cameraZ;
  } cases[] = {
      {{720.0f, 1280.0f}, 15.0f, kCameraStart.z},  // the room's middle, 0, plus the offset
      {{720.0f, 1280.0f}, -12.0f, kCameraStart.z},
      {{1280.0f, 720.0f}, 15.0f, 15.0f + kCameraStart.z},
      {{1280.0f, 720.0f}, -12.0f, -12.0f + kCameraStart.z},
  };
  for (const auto& c : cases) {
    scene.GetInput().screenSize = c.screen;
    player->transform.SetPosition({0.0f, 0.0f, c.playerZ});
    Frames(3);
    EXPECT_NEAR(camera->transform.Position().z, c.cameraZ, 1e-3f) << c.screen.x << "x" << c.screen.y << " at " << c.playerZ;
  }
}

}  // namespace
