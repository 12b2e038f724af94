// The frame cap: frames start one refresh period apart, however fast the frame itself
// is; slow frames are not made up for with a burst.
#include "app/window/FramePacer.h"

#include <gtest/gtest.h>

namespace {

// Plays `frames` frames that each take `work` seconds on a clock that the pacer's waits
// move on; the start time of the last frame.
double Play(app::FramePacer& pacer, int frames, double work, double start = 100.0) {
  double now = start, lastStart = start;
  for (int i = 0; i < frames; ++i) {
    now += pacer.WaitBeforeFrame(now);
    lastStart = now;
    now += work;
  }
  return lastStart;
}

TEST(FramePacer, FastFramesComeAtTheRefreshRate) {
  const struct {
    int refreshRate;
    double period;
  } cases[] = {{60, 1.0 / 60}, {0, 1.0 / 60}, {-1, 1.0 / 60}, {120, 1.0 / 120}, {30, 1.0 / 30}};
  for (const auto& c : cases) {
    app::FramePacer pacer(c.refreshRate);
    EXPECT_DOUBLE_EQ(pacer.Period(), c.period) << c.refreshRate;
    // 601 frames of 2 ms of work start 600 periods apart: 10 s at 60 per second.
    EXPECT_NEAR(Play(pacer, 601, 0.002) - 100.0, 600 * c.period, 1e-9) << c.refreshRate;
  }
}

TEST(FramePacer, WaitsThatEndLateDoNotAddUp) {
  app::FramePacer pacer(60);
  double now = 0.0;
  double starts[4] = {};
  for (double& s : starts) {
    now += pacer.WaitBeforeFrame(now) + 0.001;  // every sleep overshoots by a millisecond
    s = now;
    now += 0.002;
  }
  EXPECT_NEAR(starts[3] - starts[0], 3.0 / 60, 1e-9) << "deadlines stay on one time line";
}

TEST(FramePacer, ASlowFrameIsNotFollowedByABurst) {
  app::FramePacer pacer(60);
  EXPECT_EQ(pacer.WaitBeforeFrame(0.0), 0.0);
  EXPECT_EQ(pacer.WaitBeforeFrame(0.2), 0.0) << "late: start at once";
  EXPECT_NEAR(pacer.WaitBeforeFrame(0.201), 1.0 / 60 - 0.001, 1e-12) << "then a whole period after the late one";
  // Frames slower than the period are never held back.
  app::FramePacer slow(60);
  EXPECT_NEAR(Play(slow, 11, 0.05, 0.0), 0.5, 1e-9);
}

// A clock that goes back (an hour, or a little) never makes a frame wait longer than one
// period: the frames go on from the new time at the refresh rate.
TEST(FramePacer, AClockThatGoesBackHoldsNoFrameBack) {
  for (double back : {3600.0, 0.5, 0.02}) {
    app::FramePacer pacer(60);
    EXPECT_EQ(pacer.WaitBeforeFrame(5000.0), 0.0);
    EXPECT_LE(pacer.WaitBeforeFrame(5000.0 - back), 1.0 / 60) << back;
    EXPECT_NEAR(Play(pacer, 61, 0.002, 5000.0 - back + 1.0 / 60) - (5000.0 - back), 61.0 / 60, 1e-6) << back;
  }
}

}  // namespace
