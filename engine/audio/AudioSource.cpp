/*
 * Passes play and stop requests to the scene's audio device and works out from the clock, not from
 * the device, whether the clip still sounds.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Scene.h"

namespace eng {

void AudioSource::Fields(FieldList<AudioSource>& f) {
  f.add("clip", &AudioSource::clip)
      .add("loop", &AudioSource::loop)
      .add("mute", &AudioSource::mute)
      .add("playOnAwake", &AudioSource::playOnAwake)
      .add("volume", &AudioSource::volume);
}

void AudioSource::Play() {
  ++state_.plays;
  state_.playing = true;
  state_.startedAt = GetScene().time.unscaledTime;
  GetScene().Audio().Play(Ref<AudioSource>(this), clip, false);
}

void AudioSource::PlayOnce(const std::string& clipName) {
  // One-shots leave `playing` alone, so IsPlaying doesn't report them.
  ++state_.oneShots;
  GetScene().Audio().Play(Ref<AudioSource>(this), clipName.empty() ? clip : clipName, true);
}

void AudioSource::Stop() {
  if (!state_.playing) return;
  state_.playing = false;
  GetScene().Audio().Stop(Ref<AudioSource>(this));
}

bool AudioSource::IsPlaying() const {
  if (!state_.playing || !Owner().IsActiveInScene()) return false;
  if (loop) return true;
  // Unscaled time keeps this independent of timeScale. A 0.5 s clip started at 10.0 reads true at
  // 10.4 and false at 10.5.
  return GetScene().time.unscaledTime - state_.startedAt < GetScene().Audio().ClipLength(clip);
}

void AudioSource::EngineEnable() {
  if (playOnAwake && !state_.playing) Play();
}

void AudioSource::EngineDisable() { Stop(); }

}  // namespace eng
