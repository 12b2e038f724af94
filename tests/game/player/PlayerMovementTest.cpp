/*
 * Steps a small scene frame by frame and checks what a joystick reading does to the player's
 * position, facing, animation state and log lines. Input is set on the joystick first and takes
 * effect only when the scene steps, so the player tests follow the order push, step, read. They
 * share one fixture, which wires joystick, camera, player and animated model together, and the
 * parameterised suites derive from it to run one scenario over a table of values. The last test
 * leaves the player out and calls the animation wrapper directly.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/player/AnimatorController.h"
#include "game/player/PlayerMovement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// At the fixture's move speed of 3, a frame of this length carries the player 0.05 units, which is
// the step behind the distance checks.
constexpr float kDt = 1.0f / 60.0f;

// A player on an empty floor, a joystick and a main camera with a chosen heading.
class PlayerMovementTest : public ::testing::Test {
protected:
  // The scene creates the objects and components; the fixture keeps plain pointers to them and
  // deletes none. The animator sits on a child of the player, and the movement component is handed
  // only the wrapper beside it, so a state read from the animator shows that the whole chain
  // worked.
  PlayerMovementTest() {
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<eng::Camera>();
    camera = &cameraObject;

    joystick = &scene.CreateObject("Joystick").AddComponent<eng::Joystick>();

    player = &scene.CreateObject("Player");
    player->SetTag("Player");
    player->AddComponent<eng::Rigidbody>().isKinematic = true;
    player->AddComponent<eng::Collider>().shape = "capsule";
    auto& model = scene.CreateObject("Model", player);
    animator = &model.AddComponent<eng::Animator>();
    auto& wrapper = model.AddComponent<game::AnimatorController>();
    movement = &player->AddComponent<game::PlayerMovement>();
    movement->_joystick = joystick;
    movement->_animatorController = &wrapper;
    movement->_moveSpeed = 3.0f;
    movement->_rotateSpeed = 10.0f;
  }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }
  eng::Vec3 Position() const { return player->transform.Position(); }
  eng::Vec3 Facing() const { return player->transform.Forward(); }

  // Declared ahead of the scene, so it is constructed before it and destroyed after it.
  eng::LogCapture quiet;  // the joystick lines of every frame
  eng::Scene scene;
  eng::GameObject* camera = nullptr;
  eng::GameObject* player = nullptr;
  eng::Joystick* joystick = nullptr;
  eng::Animator* animator = nullptr;
  game::PlayerMovement* movement = nullptr;
};

struct Reading {
  float x, y;
  bool push;
};

class PlayerThresholdTest : public PlayerMovementTest, public ::testing::WithParamInterface<Reading> {};

// The readings sit on both sides of the limit: a length of exactly 0.1 must not move the player,
// while 0.11 must. Negative axes check that length counts rather than sign, as (-0.6, 0.8) has
// length 1. Ten frames at speed 3 give 0.5 units for any push, with no frame lost at the start.
TEST_P(PlayerThresholdTest, OnlyAReadingLongerThanATenthMovesThePlayer) {
  const Reading r = GetParam();
  joystick->SetAxes(r.x, r.y);
  Frames(10);
  EXPECT_EQ(movement->IsJoystickHeld(), r.push);
  EXPECT_EQ(animator->State(), r.push ? "Run" : "Idle");
  if (r.push) {
    EXPECT_NEAR(eng::Length(Position()), 3.0f * 10 * kDt, 1e-4f);
  } else {
    EXPECT_EQ(Position(), eng::Vec3(0.0f));
  }
}

INSTANTIATE_TEST_SUITE_P(Readings, PlayerThresholdTest,
                         ::testing::Values(Reading{0.0f, 0.0f, false}, Reading{0.1f, 0.0f, false},
                                           Reading{0.0f, -0.1f, false}, Reading{0.11f, 0.0f, true},
                                           Reading{0.0f, 1.0f, true}, Reading{-0.6f, 0.8f, true}));

TEST_F(PlayerMovementTest, ASmallPushMovesAsFastAsAFullOne) {
  joystick->SetAxes(0.0f, 0.11f);
  Frames(30);
  const float small = Position().z;
  // Back to the origin, so that the second run's z is again the distance covered and compares
  // directly with the first: 1.5 units in 30 frames.
  player->transform.SetPosition(eng::Vec3(0.0f));
  joystick->SetAxes(0.0f, 1.0f);
  Frames(30);
  EXPECT_NEAR(small, 3.0f * 30 * kDt, 1e-4f);
  EXPECT_NEAR(Position().z, small, 1e-4f);
}

struct HeadingCase {
  eng::Vec3 cameraEuler;  // degrees
  eng::Vec2 push;
  // Must have unit length, since it is compared with the normalised displacement.
  eng::Vec3 expected;     // direction of travel on the floor
};

class PlayerHeadingTest : public PlayerMovementTest, public ::testing::WithParamInterface<HeadingCase> {};

// With the camera turned 90 degrees about y, a forward push travels along +X and a push to the
// right along -Z. Twenty frames must cover the full 1 unit even under a pitched camera: pitch left
// in the heading would show up as a y component or as a shorter path on the floor.
TEST_P(PlayerHeadingTest, PushesAreTakenRelativeToTheCameraHeading) {
  const HeadingCase c = GetParam();
  camera->transform.SetEulerAngles(c.cameraEuler);
  joystick->SetAxes(c.push.x, c.push.y);
  Frames(20);
  const eng::Vec3 moved = Position();
  EXPECT_NEAR(eng::Length(moved), 3.0f * 20 * kDt, 1e-4f);
  const eng::Vec3 direction = moved / eng::Length(moved);
  EXPECT_NEAR(direction.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(direction.y, 0.0f, 1e-6f);
  EXPECT_NEAR(direction.z, c.expected.z, 1e-4f);
  EXPECT_TRUE(movement->IsJoystickHeld());
}

INSTANTIATE_TEST_SUITE_P(
    Headings, PlayerHeadingTest,
    ::testing::Values(HeadingCase{{0, 0, 0}, {0, 1}, {0, 0, 1}}, HeadingCase{{0, 90, 0}, {0, 1}, {1, 0, 0}},
                      HeadingCase{{0, 90, 0}, {1, 0}, {0, 0, -1}}, HeadingCase{{0, 180, 0}, {0, 1}, {0, 0, -1}},
                      // Pitch and roll of the camera play no part.
                      HeadingCase{{40, 90, 0}, {0, 1}, {1, 0, 0}}, HeadingCase{{35, -45, 10}, {0, 1}, {-0.70710678f, 0, 0.70710678f}}));

TEST_F(PlayerMovementTest, TurnsGraduallyWhileAlreadyMovingTheNewWay) {
  joystick->SetAxes(0.0f, 1.0f);
  movement->_rotateSpeed = 100.0f;  // turns at once
  Frames(5);
  EXPECT_NEAR(Facing().z, 1.0f, 1e-4f);

  movement->_rotateSpeed = 6.0f;  // 0.1 of the way per frame
  const float zBefore = Position().z;
  // The reversed push separates travel from facing: position must go back a full 0.05 units in the
  // very next frame, while the facing has covered only part of the half turn.
  joystick->SetAxes(0.0f, -1.0f);
  Frames(1);
  EXPECT_NEAR(Position().z, zBefore - 3.0f * kDt, 1e-4f);
  const float firstTurn = Facing().z;
  EXPECT_LT(firstTurn, 1.0f - 1e-3f);
  EXPECT_GT(firstTurn, -0.9f);
  Frames(3);
  EXPECT_LT(Facing().z, firstTurn);
  EXPECT_GT(Facing().z, -0.99f);
  // Two more seconds are enough for the gradual turn to come within the tolerance of its end.
  Frames(120);
  EXPECT_NEAR(Facing().z, -1.0f, 1e-3f);
}

TEST_F(PlayerMovementTest, WithTimeStoppedAPushStillRunsButMovesNothing) {
  eng::LogCapture log;
  // Starts turned 30 degrees, away from the +X direction of the push, so that any turning while
  // time stands still would be noticed.
  player->transform.SetEulerAngles({0.0f, 30.0f, 0.0f});
  const eng::Quat rotation = player->transform.Rotation();
  scene.time.timeScale = 0.0f;
  joystick->SetAxes(1.0f, 0.0f);
  Frames(5);
  EXPECT_EQ(Position(), eng::Vec3(0.0f));
  // A quaternion and its negation describe the same rotation, hence the absolute value of the dot
  // product; 1 means unchanged.
  EXPECT_NEAR(std::abs(glm::dot(player->transform.Rotation(), rotation)), 1.0f, 1e-6f);
  EXPECT_EQ(animator->State(), "Run");
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Holding the joystick"), 5);
}

TEST_F(PlayerMovementTest, LogsEveryFrameOfAPushAndOnceOnRelease) {
  eng::LogCapture log;
  // Idle frames before any push must not log a release: the line belongs to the change from held
  // to not held. The ten idle frames at the end check the same from the other side, as they may
  // add just one.
  Frames(10);
  EXPECT_EQ(log.Count("Released the joystick"), 0);
  joystick->SetAxes(0.5f, 0.5f);
  Frames(100);
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Holding the joystick"), 100);
  joystick->SetAxes(0.0f, 0.0f);
  Frames(10);
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Released the joystick"), 1);
  EXPECT_EQ(log.Count("Holding the joystick"), 100);
  EXPECT_EQ(animator->State(), "Idle");
}

// A finger steers the floating stick and lifts: the frame the lift arrives in moves the
// player no further and shows it standing, however long the frames are.
class PlayerReleaseTest : public PlayerMovementTest, public ::testing::WithParamInterface<float> {};

TEST_P(PlayerReleaseTest, TheLiftStopsThePlayerInTheFrameItArrivesIn) {
  const float dt = 1.0f / GetParam();
  player->GetComponent<eng::Rigidbody>()->isKinematic = false;  // as the level's cook
  joystick->PointerDown({300.0f, 300.0f});
  joystick->Drag({300.0f, 200.0f});
  // As many frames as the rate, so one second of play in each case: 10 frames of 0.1 s or 60 of
  // 1/60 s.
  Frames(static_cast<int>(GetParam()), dt);
  const eng::Vec3 lifted = Position();
  // Fatal on failure, because the equality checks below would pass trivially for a player that
  // never moved. A full second covers 3 units; at 10 frames per second a single frame is worth
  // 0.3, so the limit tolerates one lost frame there.
  ASSERT_GT(eng::Length(lifted), 2.5f);
  joystick->PointerUp();
  Frames(1, dt);
  EXPECT_EQ(Position(), lifted);
  EXPECT_EQ(animator->State(), "Idle");
  EXPECT_FALSE(movement->IsJoystickHeld());
  // The body is not kinematic here, so leftover velocity would carry it on during these frames;
  // the position must stay exactly equal.
  Frames(10, dt);
  EXPECT_EQ(Position(), lifted);
}

// Test names may hold only letters, digits and underscores, so the rate is cut to an integer,
// giving "10fps". Rates that differ only in their fraction would produce duplicate names.
INSTANTIATE_TEST_SUITE_P(FramesPerSecond, PlayerReleaseTest, ::testing::Values(10.0f, 30.0f, 60.0f),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "fps"; });

TEST_F(PlayerMovementTest, HeldIsFalseBeforeTheFirstFrameAndReadsTheLatestMove) {
  joystick->SetAxes(0.0f, 1.0f);
  EXPECT_FALSE(movement->IsJoystickHeld());
  Frames(1);
  EXPECT_TRUE(movement->IsJoystickHeld());
  // Only the next Move reads the joystick again.
  joystick->SetAxes(0.0f, 0.0f);
  EXPECT_TRUE(movement->IsJoystickHeld());
  Frames(1);
  EXPECT_FALSE(movement->IsJoystickHeld());
}

TEST_F(PlayerMovementTest, AskingForThePlayingStateDoesNotRestartIt) {
  joystick->SetAxes(0.0f, 1.0f);
  Frames(30);
  EXPECT_EQ(animator->State(), "Run");
  // The first frame enters the state at time 0 and the other 29 advance it, to about 0.483 s.
  // Restarting on each request would keep the time near 0.
  EXPECT_NEAR(animator->StateTime(), 29 * kDt, 1e-4f);
}

TEST_F(PlayerMovementTest, AMissingCameraIsReportedOnceAndLeavesThePlayerInPlace) {
  eng::LogCapture log;
  camera->SetActive(false);
  joystick->SetAxes(0.0f, 1.0f);
  Frames(5);
  EXPECT_EQ(Position(), eng::Vec3(0.0f));
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
  // The reading still counts as held without a camera; only the movement is dropped.
  EXPECT_TRUE(movement->IsJoystickHeld());
}

TEST_F(PlayerMovementTest, EachMissingReferenceIsReportedOnce) {
  eng::LogCapture log;
  camera->SetActive(false);
  movement->_animatorController = nullptr;
  // Three rounds of push and release, so a report that was re-armed by letting go would be counted
  // up to three times.
  for (int i = 0; i < 3; ++i) {
    joystick->SetAxes(0.0f, 1.0f);
    Frames(5);
    joystick->SetAxes(0.0f, 0.0f);
    Frames(5);
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "PlayerMovement on 'Player' has no main camera"), 1);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "PlayerMovement on 'Player' has no AnimatorController"), 1);
  // The total rules out further errors beyond the two matched by their text.
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 2);
}

// Consecutive cases expect different states, so an operation that did nothing would leave the
// previous state and fail. Idle comes last for that reason: it has to replace "SitEat". The state
// is read straight after the call, with no scene step between.
TEST(AnimatorControllerTest, EachOperationPlaysItsState) {
  eng::Scene scene;
  auto& model = scene.CreateObject("Model");
  auto& animator = model.AddComponent<eng::Animator>();
  auto& wrapper = model.AddComponent<game::AnimatorController>();
  scene.Step(kDt);
  const std::pair<void (game::AnimatorController::*)(), const char*> cases[] = {
      {&game::AnimatorController::PlayWalk, "Walking"}, {&game::AnimatorController::IdleCarry, "IdleCarry"},
      {&game::AnimatorController::PlayRun, "Run"},      {&game::AnimatorController::RunCarry, "RunCarry"},
      {&game::AnimatorController::SitEat, "SitEat"},    {&game::AnimatorController::PlayIdle, "Idle"}};
  for (const auto& [operation, state] : cases) {
    (wrapper.*operation)();
    EXPECT_EQ(animator.State(), state);
  }
}

}  // namespace
