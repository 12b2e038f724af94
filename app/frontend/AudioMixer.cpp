/*
 * Renders each sound once at construction and then plays them as voices, each a position within
 * one of those stored clips. Play adds voices, Stop drops a source's main voice, and Mix advances
 * them all and removes the finished ones. Voices point into clips_, which must therefore stay
 * unchanged after the constructor.
 */
#include "app/frontend/AudioMixer.h"

#include "app/frontend/ClipSynth.h"

#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace app {

AudioMixer::AudioMixer(int sampleRate) : rate_(sampleRate) {
  for (const std::string& name : ClipSynth::Names()) clips_[name] = ClipSynth::Make(name, sampleRate);
}

const std::vector<float>* AudioMixer::Clip(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = clips_.find(ClipSynth::SoundFor(name));
  return it == clips_.end() ? nullptr : &it->second;
}

float AudioMixer::ClipLength(const std::string& clip) const {
  const auto* samples = Clip(clip);
  return samples ? static_cast<float>(samples->size()) / static_cast<float>(rate_) : 0.0f;
}

// A main clip first ends the source's previous one, even if the new name turns out to play
// nothing.
void AudioMixer::Play(const eng::Ref<eng::AudioSource>& source, const std::string& clip, bool oneShot) {
  if (!oneShot) Stop(source);
  const auto* samples = Clip(clip);
  if (!samples || samples->empty() || !source) return;
  if (voices_.size() >= kMaxVoices) {
    // Voices stay in the order they were added, so the first one-shot found is the oldest. If all
    // 24 are main clips, the new sound is dropped.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
    if (oldest == voices_.end()) return;
    voices_.erase(oldest);
  }
  voices_.push_back({source, samples, 0, oneShot});
}

void AudioMixer::Stop(const eng::Ref<eng::AudioSource>& source) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return !v.oneShot && v.source == source; }),
                voices_.end());
}

void AudioMixer::Mix(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) {
    eng::AudioSource* s = v.source.Get();
    if (!s) {
      v.clip = nullptr;
      continue;
    }
    const float gain = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
    const bool loop = !v.oneShot && s->loop;
    const std::vector<float>& clip = *v.clip;
    for (size_t i = 0; i < frames; ++i) {
      // With 600 frames a call, a clip of 1000 samples gives 400 in the second call, then ends or
      // wraps to 0. Wrapping needs a clip with samples, which Play ensures.
      if (v.position >= clip.size()) {
        if (!loop) {
          v.clip = nullptr;
          break;
        }
        v.position = 0;
      }
      out[i] += clip[v.position++] * gain;
    }
  }
  // Ended voices are only marked above, since erasing inside that loop would break its iteration.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.clip; }), voices_.end());
  // A soft limit keeps many voices together from clipping harshly.
  for (size_t i = 0; i < frames; ++i) out[i] = std::tanh(out[i] * masterVolume);
}

}  // namespace app
