/*
 * Feeds key states to a joystick and reads its axes back, to check that keys steer it, that
 * releasing them centres it a single time, and that a finger already holding it takes precedence.
 */
#include "app/frontend/KeySteering.h"

#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KeySteering, KeysSteerAndLettingGoCentresOnce) {
  eng::Scene scene;
  auto& stick = scene.CreateObject("Stick").AddComponent<eng::Joystick>();
  app::KeySteering keys;
  keys.Apply(stick, {false, true, true, false});  // right and up
  // Two keys at once still give length 1, about 0.707 on each axis, so diagonals are no faster.
  EXPECT_NEAR(std::hypot(stick.Horizontal(), stick.Vertical()), 1.0f, 1e-5f);
  EXPECT_GT(stick.Horizontal(), 0.0f);
  EXPECT_GT(stick.Vertical(), 0.0f);
  keys.Apply(stick, {});
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  stick.SetAxes(0.5f, 0.0f);  // someone else steering (the bot) is left alone
  keys.Apply(stick, {});
  EXPECT_EQ(stick.Horizontal(), 0.5f);
}

TEST(KeySteering, AFingerOnTheJoystickWins) {
  eng::Scene scene;
  auto& stick = scene.CreateObject("Stick").AddComponent<eng::Joystick>();
  app::KeySteering keys;
  stick.PointerDown({100, 100});
  // Screen y grows downwards, so dragging by minus one radius is full deflection upwards.
  stick.Drag({100, 100 - stick.radius});
  keys.Apply(stick, {true, false, false, false});
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  EXPECT_EQ(stick.Vertical(), 1.0f);
}

}  // namespace
