#pragma once
// The page's sound: Web Audio, fed from the main loop. Once a frame the page schedules
// just enough mixed sound to stay a short lead ahead of what is playing. Phones keep a
// page's audio suspended until the first touch; until it runs, the mix is made and thrown
// away, so the game's voices keep their time and nothing stale plays when sound starts.
#include "app/frontend/AudioMixer.h"

#include <vector>

namespace app {

class WebAudioOutput {
public:
  // Seconds of sound kept scheduled ahead (a browser's frames come less evenly than SDL's).
  static constexpr double kLead = 0.1;

  // False when the browser has no Web Audio; the game then plays silent.
  bool Open();
  int SampleRate() const { return rate_; }
  void Pump(AudioMixer& mixer, double frameSeconds);

private:
  int rate_ = 48000;
  std::vector<float> buffer_;
};

}  // namespace app
