#pragma once
// The sound card, fed from the main loop: once a frame the window tops the device's queue
// up to a short lead, mixing just what is missing (no audio thread of our own).
#include "app/frontend/AudioMixer.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace app {

class SdlAudioOutput {
public:
  // Seconds of sound kept queued ahead.
  static constexpr float kLead = 0.07f;

  SdlAudioOutput() = default;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;
  ~SdlAudioOutput();

  bool Open(std::string& error);
  int SampleRate() const { return rate_; }
  void Pump(AudioMixer& mixer);

private:
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  int channels_ = 2;
  bool started_ = false;
  std::vector<float> mono_, interleaved_;
};

}  // namespace app
