/*
 * Checks the pulse that makes an object grow and shrink twice. Tests start it either with
 * TriggerScaling or as a routine whose handle tells when it has ended, then step the scene and
 * read the local scale. The cases cover timing, uneven sizes, zero length, overlapping pulses and
 * objects switched on or off. Common to those that run to the end is that the object returns
 * exactly to its resting size.
 */
#include "engine/scene/Scene.h"
#include "game/effects/ScaleObject.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDt = 1.0f / 60.0f;

class ScaleObjectTest : public ::testing::Test {
protected:
  ScaleObjectTest() {
    machine = &scene.CreateObject("Machine");
    pulse = &machine->AddComponent<game::ScaleObject>();
  }

  // Takes a point on the scene clock, not a length; the small slack keeps rounding in the summed
  // steps from adding a frame.
  void RunUntil(double seconds) {
    while (scene.time.time < seconds - 1e-6) scene.Step(kDt);
  }
  float ScaleX() const { return machine->transform.LocalScale().x; }

  eng::Scene scene;
  eng::GameObject* machine = nullptr;
  game::ScaleObject* pulse = nullptr;
};

TEST_F(ScaleObjectTest, GrowsAndShrinksTwiceInFourPhases) {
  scene.Step(kDt);
  const double start = scene.time.time;
  pulse->TriggerScaling();
  const struct {
    double at;
    // With factor 2 and one second a phase the scale moves by 1 per second, so the 0.12 tolerance
    // allows about seven frames of delay.
    float scale;
  } samples[] = {{0.5, 1.5f}, {1.0, 2.0f}, {1.5, 1.5f}, {2.0, 1.0f}, {2.5, 1.5f}, {3.0, 2.0f}, {3.5, 1.5f}, {4.0, 1.0f}};
  for (const auto& s : samples) {
    RunUntil(start + s.at);
    // Each phase may end a frame or two late, and the next starts from there.
    EXPECT_NEAR(ScaleX(), s.scale, 0.12f) << "at " << s.at << " s";
  }
  RunUntil(start + 4.2);
  EXPECT_EQ(machine->transform.LocalScale(), eng::Vec3(1.0f));
}

TEST_F(ScaleObjectTest, PulsesEachAxisFromTheRestingSize) {
  machine->transform.SetLocalScale({1.0f, 2.0f, 0.5f});
  pulse->scaleFactor = 3.0f;
  pulse->duration = 0.5f;
  scene.Step(kDt);
  const double start = scene.time.time;
  const eng::RoutineHandle h = pulse->StartRoutine(pulse->ScaleUpAndDownTwice());
  float top = 0.0f;
  while (pulse->IsRunning(h)) {
    scene.Step(kDt);
    top = std::max(top, machine->transform.LocalScale().y);
    // Four phases of 0.5 s take about 2 s; the limit ends the loop if the routine never finishes.
    ASSERT_LT(scene.time.time, start + 3.0);
  }
  // The y axis rests at 2, so factor 3 takes it to 6.
  EXPECT_FLOAT_EQ(top, 6.0f);
  EXPECT_EQ(machine->transform.LocalScale(), eng::Vec3(1.0f, 2.0f, 0.5f));
}

TEST_F(ScaleObjectTest, AZeroDurationJumpsThroughThePhasesAndEndsAtRest) {
  pulse->duration = 0.0f;
  scene.Step(kDt);
  const eng::RoutineHandle h = pulse->StartRoutine(pulse->ScaleUpAndDownTwice());
  for (int i = 0; i < 5 && pulse->IsRunning(h); ++i) scene.Step(kDt);
  EXPECT_FALSE(pulse->IsRunning(h));
  EXPECT_EQ(machine->transform.LocalScale(), eng::Vec3(1.0f));
}

TEST_F(ScaleObjectTest, OverlappingPulsesEndApartAndLeaveTheRestingSize) {
  scene.Step(kDt);
  const eng::RoutineHandle first = pulse->StartRoutine(pulse->ScaleUpAndDownTwice());
  RunUntil(scene.time.time + 0.5);
  // Started while the first pulse has the object at about 1.5. Taking that as the resting size
  // would leave the object too large at the end.
  const eng::RoutineHandle second = pulse->StartRoutine(pulse->ScaleUpAndDownTwice());
  while (pulse->IsRunning(first)) scene.Step(kDt);
  const double firstEnd = scene.time.time;
  while (pulse->IsRunning(second)) scene.Step(kDt);
  EXPECT_NEAR(scene.time.time - firstEnd, 0.5, 2.5 * kDt);
  EXPECT_EQ(machine->transform.LocalScale(), eng::Vec3(1.0f));
}

TEST_F(ScaleObjectTest, APulseStartedAsTheObjectIsSwitchedOnGrowsFromItsRealSize) {
  machine->SetActive(false);
  machine->transform.SetLocalScale(eng::Vec3(0.5f));
  scene.Step(kDt);  // the scene runs; the machine is not bought yet

  // Bought: switched on and pulsed in the same step, before its first frame.
  machine->SetActive(true);
  pulse->TriggerScaling();
  const double start = scene.time.time;
  float lowest = 1.0f;
  while (scene.time.time < start + 1.0 - 1e-6) {
    scene.Step(kDt);
    lowest = std::min(lowest, ScaleX());
  }
  // The pulse must not dip below 0.5 on its way up, as it would if it grew from a size not yet
  // read from the object.
  EXPECT_GE(lowest, 0.5f);
  // One second in, the first phase is at its top: 0.5 times 2 is 1.
  EXPECT_NEAR(ScaleX(), 1.0f, 0.04f);
  EXPECT_EQ(pulse->RestingScale(), eng::Vec3(0.5f));
  RunUntil(start + 4.2);
  EXPECT_EQ(machine->transform.LocalScale(), eng::Vec3(0.5f));
}

TEST_F(ScaleObjectTest, SwitchingTheObjectOffStopsThePulseWhereItIs) {
  scene.Step(kDt);
  pulse->TriggerScaling();
  RunUntil(scene.time.time + 0.5);
  machine->SetActive(false);
  const eng::Vec3 held = machine->transform.LocalScale();
  EXPECT_GT(held.x, 1.2f);
  RunUntil(scene.time.time + 2.0);
  EXPECT_EQ(machine->transform.LocalScale(), held);
}

}  // namespace
