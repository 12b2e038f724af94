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
  ++plays_;
  playing_ = true;
  startedAt_ = GetScene().time.unscaledTime;
  GetScene().Audio().Play(Ref<AudioSource>(this), clip, false);
}

void AudioSource::PlayOnce(const std::string& clipName) {
  ++oneShots_;
  GetScene().Audio().Play(Ref<AudioSource>(this), clipName.empty() ? clip : clipName, true);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  GetScene().Audio().Stop(Ref<AudioSource>(this));
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !Owner().IsActiveInScene()) return false;
  if (loop) return true;
  return GetScene().time.unscaledTime - startedAt_ < GetScene().Audio().ClipLength(clip);
}

void AudioSource::EngineEnable() {
  if (playOnAwake && !playing_) Play();
}

void AudioSource::EngineDisable() { Stop(); }

}  // namespace eng
