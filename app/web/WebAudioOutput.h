#pragma once
// The page's sound: Web Audio, fed from the main loop. Each time a top-up's worth has
// played (about every other frame at 60 a second) the page schedules just enough mixed sound to
// be a short lead ahead of what is playing again: a queued sound costs the browser a
// buffer and a source, so the page makes fewer, longer ones. Phones keep a
// page's audio suspended until the first touch; until it runs, the mix is made and thrown
// away, so the game's voices keep their time and nothing stale plays when sound starts.
#include "app/frontend/AudioMixer.h"

#include <vector>

namespace app {

class WebAudioOutput {
public:
  // Seconds of sound scheduled ahead at most (a browser's frames come less evenly than
  // SDL's), and how much of it plays before the page tops it up.
  static constexpr double kLead = 0.12;
  static constexpr double kTopUp = 0.03;

  // False when the browser has no Web Audio; the game then plays silent.
  bool Open();
  int SampleRate() const { return rate_; }
  void Pump(AudioMixer& mixer, double frameSeconds);

private:
  int rate_ = 48000;
  double sinceTopUp_ = kTopUp;  // real seconds
  std::vector<float> buffer_;
};

}  // namespace app
