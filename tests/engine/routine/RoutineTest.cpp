/*
 * Runs coroutine routines on a Runner component and checks when they resume, what ends them and
 * what their handles read afterwards. The routines append numbers to the runner's shared log,
 * mostly an id with a step count or the current frame number, so one comparison shows which steps
 * ran and in what order. SetUp builds the scene and steps it once; a test then starts routines,
 * moves time on with Frames, and reads the log, the handles or the scene's count of routines.
 */
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::NextFrame;
using eng::Routine;
using eng::RoutineHandle;
using eng::Seconds;

constexpr float kFrame = 1.0f / 60.0f;

struct Runner : eng::Behaviour {
  std::vector<int> log;
  RoutineHandle held;

  // Logs id * 100 before the first await and one more number after each frame, so Steps(1, 2)
  // leaves 100, 101, 102 and needs two frames to end.
  Routine Steps(int id, int frames) {
    log.push_back(id * 100);
    for (int i = 1; i <= frames; ++i) {
      co_await NextFrame{};
      log.push_back(id * 100 + i);
    }
  }
  Routine Immediate() {
    log.push_back(-1);
    co_return;
  }
  Routine Wait(float seconds) {
    co_await Seconds{seconds};
    log.push_back(static_cast<int>(GetScene().time.frameCount));
  }
  Routine StopsEverything() {
    co_await NextFrame{};
    StopAllRoutines();
    log.push_back(7);  // the current step runs to its end
    co_await NextFrame{};
    log.push_back(8);  // never reached
  }
  Routine Waiter(RoutineHandle other) {
    co_await other;
    log.push_back(static_cast<int>(GetScene().time.frameCount));
  }
  Routine WaitsForHeld() {
    co_await NextFrame{};
    // The field is read when this line runs, one frame after the start, so a test may fill it
    // after starting this routine.
    co_await held;
    log.push_back(static_cast<int>(GetScene().time.frameCount));
  }
  Routine StopsOther() {
    co_await NextFrame{};
    StopRoutine(held);
    log.push_back(9);
  }
};

class RoutineTest : public ::testing::Test {
protected:
  void SetUp() override {
    runner = &scene.CreateObject("runner").AddComponent<Runner>();
    scene.Step(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(kFrame);
  }
  eng::Scene scene;
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndEndedRoutinesGiveAnEmptyHandle) {
  RoutineHandle h = runner->StartRoutine(runner->Steps(1, 2));
  EXPECT_EQ(runner->log, std::vector<int>{100});
  EXPECT_TRUE(h);
  EXPECT_TRUE(runner->IsRunning(h));
  Frames(2);
  EXPECT_EQ(runner->log, (std::vector<int>{100, 101, 102}));
  EXPECT_FALSE(runner->IsRunning(h));

  RoutineHandle done = runner->StartRoutine(runner->Immediate());
  EXPECT_FALSE(done);
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, SecondsResumeAtFrameGranularity) {
  const auto start = scene.time.frameCount;
  runner->StartRoutine(runner->Wait(0.05f));  // three frames of 1/60 s
  runner->StartRoutine(runner->Wait(0.0f));   // the next frame
  runner->StartRoutine(runner->Wait(0.06f));  // 3.6 frames: the fourth
  Frames(5);
  // Entries come in the order of waking, not of starting: the zero wait was started second but
  // logs first.
  EXPECT_EQ(runner->log, (std::vector<int>{int(start + 1), int(start + 3), int(start + 4)}));
}

TEST_F(RoutineTest, StoppingByHandleAllAtOnceAndFromInside) {
  RoutineHandle a = runner->StartRoutine(runner->Steps(1, 10));
  runner->StartRoutine(runner->Steps(2, 10));
  Frames(1);
  runner->StopRoutine(a);
  Frames(1);
  // Both routines log in the first frame; the second frame adds only 202, because the first
  // routine was stopped before 102.
  EXPECT_EQ(runner->log, (std::vector<int>{100, 200, 101, 201, 202}));

  runner->log.clear();
  runner->StartRoutine(runner->StopsEverything());
  Frames(3);
  // The older routine still logs 203, as its turn comes first in that frame. The stop then ends
  // both, so neither 204 nor 8 follows.
  EXPECT_EQ(runner->log, (std::vector<int>{203, 7})) << "the stopping step finishes, nothing runs after it";
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopAnotherMidFrame) {
  runner->held = runner->StartRoutine(runner->Steps(3, 5));
  runner->StartRoutine(runner->StopsOther());
  Frames(2);
  EXPECT_EQ(runner->log, (std::vector<int>{300, 301, 9}));
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutines) {
  runner->StartRoutine(runner->Steps(1, 10));
  Frames(1);
  runner->Owner().SetActive(false);
  // The count drops inside SetActive itself, before another frame. Switching the object on again
  // does not revive the routine, so 102 is missing below.
  EXPECT_EQ(scene.Routines().Count(), 0u);
  runner->Owner().SetActive(true);
  Frames(2);
  EXPECT_EQ(runner->log, (std::vector<int>{100, 101}));

  runner->StartRoutine(runner->Steps(2, 10));
  EXPECT_EQ(scene.Routines().Count(), 1u);
  scene.DestroyNow(runner->Owner());
  EXPECT_EQ(scene.Routines().Count(), 0u);
  Frames(2);
}

// A field holding "the routine that runs" reads empty however the routine ended, and
// stays empty when its slot is taken by a newer routine.
TEST_F(RoutineTest, AHeldHandleReadsEmptyOnceItsRoutineEnded) {
  const struct {
    const char* how;
    void (*end)(Runner&);
  } cases[] = {
      {"ran to its end", [](Runner&) {}},
      {"stopped by handle", [](Runner& r) { r.StopRoutine(r.held); }},
      {"all stopped", [](Runner& r) { r.StopAllRoutines(); }},
      {"object switched off", [](Runner& r) { r.Owner().SetActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    runner->held = runner->StartRoutine(runner->Steps(1, 2));
    ASSERT_TRUE(runner->held);
    c.end(*runner);
    // Steps(1, 2) needs two frames, so this is what ends the routine in the first case, whose
    // function does nothing.
    Frames(3);
    // Undoes the switched-off case; on an inactive object the next start would give an empty
    // handle.
    runner->Owner().SetActive(true);
    EXPECT_FALSE(runner->held);
    const RoutineHandle newer = runner->StartRoutine(runner->Steps(2, 5));  // reuses the slot
    EXPECT_TRUE(newer);
    EXPECT_FALSE(runner->held);
    EXPECT_FALSE(runner->held == newer);
    runner->StopAllRoutines();
  }
  // The handle of a destroyed component's routine reads empty too.
  runner->held = runner->StartRoutine(runner->Steps(3, 5));
  // The field lives inside the component about to be destroyed, so the check needs a copy that
  // outlives it.
  const RoutineHandle copy = runner->held;
  scene.DestroyNow(runner->Owner());
  EXPECT_FALSE(copy);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectRunsNothing) {
  runner->Owner().SetActive(false);
  EXPECT_FALSE(runner->StartRoutine(runner->Steps(1, 1)));
  EXPECT_TRUE(runner->log.empty());
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
  const int now = static_cast<int>(scene.time.frameCount);
  runner->StartRoutine(runner->WaitsForHeld());  // looked at before the routine it waits for
  runner->held = runner->StartRoutine(runner->Steps(1, 2));
  runner->StartRoutine(runner->Waiter(RoutineHandle{}));  // nothing to wait for
  Frames(4);
  // Starting logs 100, and the wait on an empty handle goes straight on and logs now. Two frames
  // later Steps logs 102 and ends, and the routine waiting for it still resumes in that same frame
  // although it was started earlier.
  EXPECT_EQ(runner->log, (std::vector<int>{100, now, 101, 102, now + 2}));
}

}  // namespace
