#pragma once
// The sound device the game plays through in a window: it keeps the clips made by
// ClipSynth and mixes the voices of the playing AudioSources. Each mix reads the sources
// again, so mute, volume and loop changes are heard at once, and a destroyed source falls
// silent. A source plays one clip at a time; its one-shots play alongside.
// Everything runs on the main loop: the window pulls samples once a frame.
#include "engine/audio/AudioDevice.h"

#include <map>
#include <string>
#include <vector>

namespace app {

class AudioMixer : public eng::AudioDevice {
public:
  // Most voices at once: past this the oldest one-shot makes room.
  static constexpr size_t kMaxVoices = 24;

  explicit AudioMixer(int sampleRate);

  void Play(const eng::Ref<eng::AudioSource>& source, const std::string& clip, bool oneShot) override;
  void Stop(const eng::Ref<eng::AudioSource>& source) override;
  float ClipLength(const std::string& clip) const override;

  // Mixes the next `frames` samples (mono) into `out`.
  void Mix(float* out, size_t frames);
  size_t VoiceCount() const { return voices_.size(); }

  float masterVolume = 0.8f;

private:
  struct Voice {
    eng::Ref<eng::AudioSource> source;
    const std::vector<float>* clip = nullptr;
    size_t position = 0;
    bool oneShot = false;
  };
  // The samples a clip name plays (ClipSynth::SoundFor); an empty name plays nothing.
  const std::vector<float>* Clip(const std::string& name) const;

  int rate_;
  std::map<std::string, std::vector<float>, std::less<>> clips_;
  std::vector<Voice> voices_;
};

}  // namespace app
