#pragma once
// Keeps frames from coming faster than the display can show them, whether or not the
// swap waits for the display (vsync may be refused or ignored, as under a software
// driver): each frame may start one refresh period after the one before. Deadlines are
// kept on one time line, so waits that end a little early or late do not add up; a frame
// that ran late starts the next period from its own start, with no burst to catch up.
namespace app {

class FramePacer {
public:
  static constexpr int kDefaultRefreshRate = 60;  // when the display does not say

  // `refreshRate`: the display's frames per second, 0 or less when unknown.
  explicit FramePacer(int refreshRate);

  double Period() const { return period_; }
  // Seconds to wait before a frame starts at `now` (seconds on any steady clock).
  double WaitBeforeFrame(double now);

private:
  double period_;
  double next_ = 0.0;
  bool started_ = false;
};

}  // namespace app
