#pragma once
// Where AudioSources play. Headless runs use the null device, which plays nothing but
// keeps time, so `IsPlaying` reads the same as with a real device.
#include "engine/scene/Ref.h"

#include <string>

namespace eng {

class AudioSource;

class AudioDevice {
public:
  virtual ~AudioDevice() = default;
  // Starts `clip` on the source (a one-shot plays alongside whatever the source plays).
  virtual void Play(const Ref<AudioSource>& source, const std::string& clip, bool oneShot) = 0;
  virtual void Stop(const Ref<AudioSource>& source) = 0;
  // Length of a clip in seconds (0 if unknown).
  virtual float ClipLength(const std::string& clip) const = 0;
};

class NullAudioDevice : public AudioDevice {
public:
  void Play(const Ref<AudioSource>&, const std::string&, bool) override {}
  void Stop(const Ref<AudioSource>&) override {}
  // Every clip counts as half a second long.
  float ClipLength(const std::string&) const override { return 0.5f; }
};

}  // namespace eng
