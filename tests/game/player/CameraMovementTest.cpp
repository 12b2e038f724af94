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

// A framed camera (looking along +Z, as the level's does) on a screen of its own.
class FramedCameraTest : public CameraMovementTest {
protected:
  FramedCameraTest() {
    camera->transform.SetEulerAngles({45.0f, 0.0f, 0.0f});
    lens = &camera->AddComponent<eng::Camera>();
    lens->fieldOfView = 35.0f;
    follow->_speed = 1.0f;
  }
  // Where the ray through a screen point meets the floor (the player's height, 0).
  eng::Vec3 Floor(eng::Vec2 point) {
    const eng::Ray ray = lens->ScreenPointToRay(point, scene.GetInput().screenSize);
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
  }
  eng::Vec2 Screen() { return scene.GetInput().screenSize; }
  eng::Vec2 PlayerOnScreen() {
    eng::Vec2 at;
    EXPECT_TRUE(lens->WorldToScreen(player->transform.Position(), Screen(), at));
    return at;
  }

  eng::Camera* lens = nullptr;
};

// Sideways it stops where the screen's edge, on the player's row, reaches a wall, though
// never with the player nearer than a sixth of the screen to its side (then a strip past
// the wall comes in sight), and stays on the middle when the screen sees more than the room.
TEST_F(FramedCameraTest, StopsWhereTheScreensSideReachesAWall) {
  scene.GetInput().screenSize = {720.0f, 1280.0f};
  follow->_frameMinX = 0.0f;
  follow->_frameMaxX = 30.0f;
  player->transform.SetPosition({kCameraStart.x, 0.0f, 0.0f});  // the camera straight behind the player
  Frames(1);
  const struct {
    float playerX, playerZ;
    int wall;  // -1: the left one in sight at the screen's left edge, 1: the right one, 0: neither
  } cases[] = {{15.0f, 0.0f, 0}, {1.0f, 0.0f, -1}, {-2.0f, 0.0f, -1}, {-2.0f, 6.0f, -1}, {29.0f, -3.0f, 1},
               {29.5f, -3.0f, 1}};
  int heldAtTheWall = 0, heldByThePlayer = 0;
  for (const auto& c : cases) {
    player->transform.SetPosition({c.playerX, 0.0f, c.playerZ});
    Frames(3);
    const eng::Vec2 at = PlayerOnScreen();
    if (c.wall == 0) {
      EXPECT_NEAR(camera->transform.Position().x, c.playerX, 1e-3f) << c.playerX;
      continue;
    }
    const float edge = Floor({c.wall < 0 ? 0.0f : Screen().x, at.y}).x, wall = c.wall < 0 ? 0.0f : 30.0f;
    const float side = (c.wall < 0 ? at.x : Screen().x - at.x) / Screen().x;
    if (side > 0.16f + 1e-3f) {
      ++heldAtTheWall;
      EXPECT_NEAR(edge, wall, 1e-2f) << c.playerX << "," << c.playerZ;
    } else {
      ++heldByThePlayer;
      EXPECT_NEAR(side, 0.16f, 1e-3f) << c.playerX << "," << c.playerZ;
      EXPECT_GT(std::abs(edge - 15.0f), 15.0f) << "the wall in sight";
    }
  }
  EXPECT_GT(heldAtTheWall, 0);
  EXPECT_GT(heldByThePlayer, 0);
  follow->_frameMaxX = 4.0f;  // a room narrower than the screen's view
  player->transform.SetPosition({1.5f, 0.0f, 0.0f});
  Frames(3);
  EXPECT_NEAR(camera->transform.Position().x, 2.0f, 1e-3f);
}

// From front to back it stops where the bottom edge of the screen reaches the front of the
// frame and the top edge its back; it stays on the middle of a frame it sees whole.
TEST_F(FramedCameraTest, StopsWhereTheScreensBottomOrTopReachesTheFrame) {
  scene.GetInput().screenSize = {1280.0f, 720.0f};
  follow->_frameMinZ = -20.0f;
  follow->_frameMaxZ = 30.0f;
  Frames(1);
  const struct {
    float playerZ;
    int edge;  // -1: the bottom edge meets the front, 1: the top edge the back, 0: it follows
  } cases[] = {{5.0f, 0}, {-19.0f, -1}, {29.0f, 1}};
  for (const auto& c : cases) {
    player->transform.SetPosition({0.0f, 0.0f, c.playerZ});
    Frames(3);
    if (c.edge == 0) EXPECT_NEAR(camera->transform.Position().z, c.playerZ + kCameraStart.z, 1e-3f) << c.playerZ;
    else EXPECT_NEAR(Floor({0.5f * Screen().x, c.edge < 0 ? Screen().y : 0.0f}).z, c.edge < 0 ? -20.0f : 30.0f, 1e-2f) << c.playerZ;
  }
  follow->_frameMaxZ = -15.0f;  // shallower than what the screen sees
  player->transform.SetPosition({0.0f, 0.0f, 20.0f});
  Frames(3);
  EXPECT_NEAR(camera->transform.Position().z, -17.5f + kCameraStart.z, 1e-3f);
}

// A purchase is shown: the picture glides until the thing bought stands where the player
// stood on the screen, rests there while it pops, and is back by the end of the showcase;
// the camera's object follows the player all the while, as it would with no showcase.
TEST_F(FramedCameraTest, ShowsAPurchaseAndGlidesBack) {
  scene.GetInput().screenSize = {720.0f, 1280.0f};
  eng::GameObject& bought = scene.CreateObject("Machine");
  bought.transform.SetPosition({6.0f, 0.0f, 9.0f});
  Frames(1);
  const eng::Vec2 playerSpot = PlayerOnScreen();
  follow->ShowPurchase(bought, true);
  float nearest = 1e9f, biggest = 1.0f;
  int lastAway = 0;
  for (int frame = 1; frame <= 200; ++frame) {
    Frames(1);
    if (lens->shownShift != eng::Vec3(0.0f)) lastAway = frame;
    EXPECT_NEAR(camera->transform.Position().x, Target().x, 1e-4f);
    EXPECT_NEAR(camera->transform.Position().z, Target().z, 1e-4f);
    EXPECT_EQ(lens->shownShift.y, 0.0f);
    eng::Vec2 at;
    ASSERT_TRUE(lens->WorldToScreen(bought.transform.Position(), Screen(), at));
    nearest = std::min(nearest, glm::length(at - playerSpot));
    biggest = std::max(biggest, follow->PopScale());
    if (follow->PopScale() > 1.0f) {
      EXPECT_EQ(follow->Popping(), &bought);
    }
  }
  EXPECT_LT(nearest, 1.0f) << "the thing bought came where the player was";
  EXPECT_GT(biggest, 1.1f) << "it popped";
  EXPECT_NEAR(lastAway * kDt, follow->_showSeconds, 2.0f * kDt) << "back by the end";
  EXPECT_EQ(follow->PopScale(), 1.0f);
  EXPECT_EQ(follow->Popping(), nullptr);
  // The rays through the screen leave from the eye all along.
  EXPECT_EQ(lens->ScreenPointToRay({1.0f, 2.0f}, Screen()).origin, lens->Eye(Screen().x / Screen().y));
}

TEST_F(FramedCameraTest, TheFirstTouchEndsAShowcaseAtOnce) {
  eng::GameObject& bought = scene.CreateObject("Machine");
  bought.transform.SetPosition({6.0f, 0.0f, 9.0f});
  Frames(1);
  follow->ShowPurchase(bought, true);
  Frames(40);
  ASSERT_NE(lens->shownShift, eng::Vec3(0.0f));
  scene.GetInput().Press(1, {100.0f, 100.0f});
  Frames(1);
  EXPECT_EQ(lens->shownShift, eng::Vec3(0.0f));
  EXPECT_EQ(follow->Popping(), nullptr);
  Frames(30);
  EXPECT_EQ(lens->shownShift, eng::Vec3(0.0f)) << "it does not come back";
}

TEST_F(FramedCameraTest, WithNoShowcaseTimeAPurchaseShowsNothing) {
  follow->_showSeconds = 0.0f;
  eng::GameObject& bought = scene.CreateObject("Machine");
  bought.transform.SetPosition({6.0f, 0.0f, 9.0f});
  Frames(1);
  follow->ShowPurchase(bought, true);
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    EXPECT_EQ(lens->shownShift, eng::Vec3(0.0f));
    EXPECT_EQ(follow->Popping(), nullptr);
  }
}

}  // namespace
