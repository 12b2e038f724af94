/*
 * Computes each frame's wait from a running deadline: at 60 Hz, a second call 5 ms after the first
 * returns 0.0117.
 */
#include "app/window/FramePacer.h"

namespace app {

FramePacer::FramePacer(int refreshRate) : period_(1.0 / (refreshRate > 0 ? refreshRate : kDefaultRefreshRate)) {}

double FramePacer::WaitBeforeFrame(double now) {
  if (!started_ || now >= next_) {
    started_ = true;
    next_ = now + period_;
    return 0.0;
  }
  const double wait = next_ - now;
  next_ += period_;
  return wait;
}

}  // namespace app
