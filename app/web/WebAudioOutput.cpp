/*
 * Turns elapsed frame time into sound: Pump gathers time until kTopUp is reached, asks the page
 * how many seconds it wants, then mixes and queues that much.
 */
#include "app/web/WebAudioOutput.h"

#include <algorithm>
#include <cmath>

// The page's side (app/web/script/WebAudioOutput.js).
extern "C" {
int restaurant_audio_open();
double restaurant_audio_wanted(double lead);
void restaurant_audio_queue(const float* samples, int count);
}

namespace app {

bool WebAudioOutput::Open() {
  const int rate = restaurant_audio_open();
  if (rate <= 0) return false;
  rate_ = rate;
  return true;
}

void WebAudioOutput::Pump(AudioMixer& mixer, double frameSeconds) {
  sinceTopUp_ += frameSeconds;
  if (sinceTopUp_ < kTopUp) return;
  const double wanted = restaurant_audio_wanted(kLead);
  // Suspended: the voices move on by the time since the last top-up, unheard.
  const double seconds = wanted < 0.0 ? sinceTopUp_ : wanted;
  sinceTopUp_ = 0.0;
  // Capped at twice kLead, 0.24 s: after a long stall at 48000 Hz, at most 11520 samples are mixed
  // in one go.
  const size_t frames = static_cast<size_t>(std::lround(std::clamp(seconds, 0.0, 2.0 * kLead) * rate_));
  if (frames == 0) return;
  buffer_.assign(frames, 0.0f);
  mixer.Mix(buffer_.data(), frames);
  if (wanted >= 0.0) restaurant_audio_queue(buffer_.data(), static_cast<int>(frames));
}

}  // namespace app
