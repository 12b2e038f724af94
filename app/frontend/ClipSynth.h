#pragma once
// The game's sounds, made from code at start (mono, floats in -1..1). A clip name picks
// its sound by the first of these words it contains (case ignored), so "coin",
// "burgerMachine_work" or "pop" need no list of their own:
//   "collect"        coin pick-up, two quick rising notes        also: coin, money
//   "cash_register"  drawer clunk and bell: a purchase completes also: cash, register, buy
//   "machine_loop"   a machine's working hum with a sizzle, loops seamlessly (1 s)
//                                                                also: loop, work, hum
//   "item_pop"       a food item appears                         also: pop
//   "transfer"       food flies to a counter or a customer       also: whoosh, fly
//   "upgrade"        a rising arpeggio                           also: level
//   "click"          a button                                    also: button, tap
//   "clean"          a brush swish                               also: brush, wipe
//   "blip"           what every other name plays
#include <string>
#include <vector>

namespace app {

class ClipSynth {
public:
  // The sounds, by their own names.
  static std::vector<std::string> Names();
  // Which of them a clip name plays.
  static std::string SoundFor(const std::string& clipName);
  // The samples of one of Names().
  static std::vector<float> Make(const std::string& sound, int sampleRate);
};

}  // namespace app
