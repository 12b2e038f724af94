#include "app/window/FramePacer.h"

namespace app {

FramePacer::FramePacer(int refreshRate) : period_(1.0 / (refreshRate > 0 ? refreshRate : kDefaultRefreshRate)) {}

double FramePacer::WaitBeforeFrame(double now) {
  // A deadline further away than the next two means the clock went back: start again from now.
  if (!started_ || now >= next_ || next_ - now > 2.0 * period_) {
    started_ = true;
    next_ = now + period_;
    return 0.0;
  }
  const double wait = next_ - now;
  next_ += period_;
  return wait;
}

}  // namespace app
