// The pace of headless runs and replays: frames are due as real time times the speed
// covers them, a slow stretch is made up, and speed 0 holds nothing back.
#include "app/core/GamePace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Frames of `dt` played after each pass of real time, at most 10 at a time.
std::vector<int> Played(double speed, float dt, const std::vector<double>& passes) {
  app::GamePace pace(speed);
  std::vector<int> played;
  for (double real : passes) {
    pace.Pass(real);
    int n = 0;
    while (n < 10 && pace.Take(dt)) ++n;
    played.push_back(n);
  }
  return played;
}

TEST(GamePaceTest, FramesAreDueAsRealTimeTimesTheSpeedCoversThem) {
  const struct {
    double speed;
    float dt;
    std::vector<double> passes;
    std::vector<int> played;
  } cases[] = {
      {1.0, 0.25f, {0.125, 0.125, 0.25, 1.0, 0.0}, {0, 1, 1, 4, 0}},  // a long stall is made up at once
      {4.0, 0.25f, {0.125, 0.0625, 0.0625}, {2, 1, 1}},               // four times the recorded pace
      {0.5, 0.25f, {0.25, 0.25, 0.5}, {0, 1, 1}},                     // half of it
      {1.0, 0.0f, {0.0}, {10}},                                        // a record that steps nothing is due at once
      {0.0, 0.25f, {0.0, 0.0}, {10, 10}},                             // as fast as the machine goes
      // A clock that went back an hour (or reads nonsense) holds nothing back: time goes on
      // from there, and the frames after it are due as before.
      {1.0, 0.25f, {-3600.0, 0.25, 0.25}, {0, 1, 1}},
      {1.0, 0.25f, {std::nan(""), 0.25}, {0, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Played(c.speed, c.dt, c.passes), c.played) << "speed " << c.speed << ", frames of " << c.dt << " s";
}

TEST(GamePaceTest, TellsHowLongUntilTheNextFrameIsDue) {
  app::GamePace pace(2.0);
  EXPECT_DOUBLE_EQ(pace.Until(0.25f), 0.125);
  pace.Pass(0.0625);
  EXPECT_DOUBLE_EQ(pace.Until(0.25f), 0.0625);
  pace.Pass(0.0625);
  EXPECT_DOUBLE_EQ(pace.Until(0.25f), 0.0);
  EXPECT_TRUE(pace.Take(0.25f));
  EXPECT_DOUBLE_EQ(app::GamePace(0.0).Until(0.25f), 0.0);
}

}  // namespace
