/*
 * Plays the mixer's mono sound through SDL's audio queue. Opening starts the audio subsystem and a
 * device, then keeps the rate and channel count the device really has. Each pump uses those to
 * work out how much sound is missing, mixes that much and copies every mono sample to all
 * channels.
 */
#include "app/window/SdlAudioOutput.h"

namespace app {

SdlAudioOutput::~SdlAudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("cannot start the sound system: ") + SDL_GetError();
    return false;
  }
  started_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main loop
  // Rate and channels may differ from the request but the format may not, so Pump can count on
  // floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) {
    error = std::string("cannot open a sound device: ") + SDL_GetError();
    return false;
  }
  rate_ = have.freq;
  channels_ = have.channels;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Pump(AudioMixer& mixer) {
  if (!device_) return;
  const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels_);
  const size_t queued = SDL_GetQueuedAudioSize(device_) / frameBytes;
  // At 48000 Hz the lead is about 3360 frames; with 3000 still queued, 360 are mixed.
  const auto lead = static_cast<size_t>(kLead * static_cast<float>(rate_));
  if (queued >= lead) return;
  const size_t frames = lead - queued;
  mono_.resize(frames);
  mixer.Mix(mono_.data(), frames);
  interleaved_.resize(frames * static_cast<size_t>(channels_));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels_; ++c) interleaved_[i * static_cast<size_t>(channels_) + static_cast<size_t>(c)] = mono_[i];
  SDL_QueueAudio(device_, interleaved_.data(), static_cast<Uint32>(interleaved_.size() * sizeof(float)));
}

}  // namespace app
