#pragma once
// How long the page's own work took over its last frames (the simulation and the draw
// calls, not the GPU's time): the median and a high percentile, in milliseconds.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace app {

class FrameTimes {
public:
  static constexpr size_t kFrames = 300;  // about five seconds at 60 frames a second

  void Add(double ms) {
    if (times_.size() < kFrames) times_.push_back(ms);
    else times_[next_] = ms;
    next_ = (next_ + 1) % kFrames;
  }
  size_t Count() const { return times_.size(); }
  // The time that `fraction` of the kept frames took at most (0.5: the median); 0 with none.
  double Quantile(double fraction) const {
    if (times_.empty()) return 0.0;
    std::vector<double> sorted = times_;
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
  }

private:
  std::vector<double> times_;
  size_t next_ = 0;
};

}  // namespace app
