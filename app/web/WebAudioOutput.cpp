#include "app/web/WebAudioOutput.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The context is made at once (suspended where the browser wants a gesture first) and
// resumed by the first touch, click or key.
EM_JS(int, restaurant_audio_open, (), {
  var AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextType) return 0;
  var context = new AudioContextType({latencyHint: 'interactive'});
  Module.restaurantAudio = {context: context, next: 0};
  var resume = function() {
    if (context.state !== 'running') context.resume();
  };
  ['pointerdown', 'touchend', 'keydown'].forEach(function(type) {
    document.addEventListener(type, resume, {capture: true, passive: true});
  });
  return context.sampleRate;
});

// Seconds of sound that the page wants now to stay `lead` ahead; -1 while audio is
// suspended.
EM_JS(double, restaurant_audio_wanted, (double lead), {
  var audio = Module.restaurantAudio;
  if (audio.context.state !== 'running') return -1;
  var now = audio.context.currentTime;
  if (audio.next < now) audio.next = now;
  return Math.max(0, now + lead - audio.next);
});

EM_JS(void, restaurant_audio_queue, (const float* samples, int count), {
  var audio = Module.restaurantAudio;
  var buffer = audio.context.createBuffer(1, count, audio.context.sampleRate);
  buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
  var source = audio.context.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.context.destination);
  source.start(audio.next);
  audio.next += count / audio.context.sampleRate;
});

}  // namespace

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
  const size_t frames = static_cast<size_t>(std::lround(std::clamp(seconds, 0.0, 2.0 * kLead) * rate_));
  if (frames == 0) return;
  buffer_.assign(frames, 0.0f);
  mixer.Mix(buffer_.data(), frames);
  if (wanted >= 0.0) restaurant_audio_queue(buffer_.data(), static_cast<int>(frames));
}

}  // namespace app
