/*
 * Computes the sounds as sample buffers from sines, square waves and filtered noise. SoundFor
 * turns a free-form clip name into one of the names listed by Names, and Make renders that sound
 * at the given rate. Each Make call starts its noise from the same state, so the same name and
 * rate give the same samples.
 */
#include "app/frontend/ClipSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <cstdint>

namespace app {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Noise of its own, so sounds never touch the game's random numbers.
class Noise {
public:
  // A xorshift step, then the low 24 bits scaled to the range from -1 to just under 1.
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f;
  }

private:
  // Must not be zero: the shifts and xors would then yield zero for good.
  uint32_t state_ = 0x9E3779B9u;
};

struct Writer {
  int rate;
  std::vector<float> out;

  // The length is cut to whole samples: 0.25 s at 44100 gives 11025.
  explicit Writer(int r, float seconds) : rate(r), out(static_cast<size_t>(seconds * static_cast<float>(r)), 0.0f) {}
  float T(size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }

  // A decaying tone from `start` for `length` seconds.
  void Tone(float start, float length, float freq, float gain, float decay, bool square = false) {
    float phase = 0.0f;
    const size_t from = static_cast<size_t>(start * static_cast<float>(rate));
    // A tone running past the end of the buffer is cut off there. Tones are added to what the
    // buffer holds, so overlapping ones sound together.
    const size_t to = std::min(out.size(), from + static_cast<size_t>(length * static_cast<float>(rate)));
    for (size_t i = from; i < to; ++i) {
      const float t = T(i - from);
      // Fades in over 2.5 ms (1/400 s), so the tone does not start with a click.
      const float attack = std::min(1.0f, t * 400.0f);
      // Phase is counted in cycles; the sine below turns it into radians.
      phase += freq / static_cast<float>(rate);
      const float s = square ? (std::sin(kTwoPi * phase) > 0.0f ? 0.6f : -0.6f) : std::sin(kTwoPi * phase);
      out[i] += s * gain * attack * std::exp(-t * decay);
    }
  }
};

}  // namespace

// Each name here needs its branch in Make, except "blip", which is what Make falls through to.
std::vector<std::string> ClipSynth::Names() {
  return {"collect", "cash_register", "machine_loop", "item_pop", "transfer", "upgrade", "click", "clean", "blip"};
}

std::string ClipSynth::SoundFor(const std::string& clipName) {
  std::string lower(clipName);
  // Goes through unsigned char because tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::pair<const char*, const char*> kWords[] = {
      {"collect", "collect"}, {"coin", "collect"}, {"money", "collect"},
      {"cash", "cash_register"}, {"register", "cash_register"}, {"buy", "cash_register"},
      {"loop", "machine_loop"}, {"work", "machine_loop"}, {"hum", "machine_loop"},
      {"pop", "item_pop"}, {"transfer", "transfer"}, {"whoosh", "transfer"}, {"fly", "transfer"},
      {"upgrade", "upgrade"}, {"level", "upgrade"}, {"click", "click"}, {"button", "click"}, {"tap", "click"},
      {"clean", "clean"}, {"brush", "clean"}, {"wipe", "clean"}};
  // Table order decides, not the position within the name: "pop_coin" plays "collect", because
  // "coin" comes before "pop" in the table.
  for (const auto& [word, sound] : kWords)
    if (lower.find(word) != std::string::npos) return sound;
  return "blip";
}

std::vector<float> ClipSynth::Make(const std::string& name, int rate) {
  Noise noise;
  if (name == "collect") {
    Writer w(rate, 0.22f);
    w.Tone(0.0f, 0.08f, 988.0f, 0.35f, 18.0f, true);
    w.Tone(0.06f, 0.16f, 1319.0f, 0.35f, 14.0f, true);
    return w.out;
  }
  if (name == "cash_register") {
    Writer w(rate, 0.9f);
    // A 60 ms noise burst that fades fast; the three bell tones enter at 50 ms, just before it
    // ends.
    for (size_t i = 0; i < static_cast<size_t>(0.06f * static_cast<float>(rate)); ++i)
      w.out[i] += noise.Next() * 0.35f * std::exp(-w.T(i) * 50.0f);
    w.Tone(0.05f, 0.85f, 1568.0f, 0.35f, 5.0f);
    w.Tone(0.05f, 0.85f, 2093.0f, 0.25f, 6.0f);
    w.Tone(0.05f, 0.85f, 3136.0f, 0.1f, 9.0f);
    return w.out;
  }
  if (name == "machine_loop") {
    // Whole numbers of cycles in one second, so the loop has no seam.
    Writer w(rate, 1.0f);
    float lowpass = 0.0f;
    for (size_t i = 0; i < w.out.size(); ++i) {
      const float t = w.T(i);
      const float hum = 0.16f * std::sin(kTwoPi * 110.0f * t) + 0.08f * std::sin(kTwoPi * 220.0f * t);
      const float tremolo = 0.8f + 0.2f * std::sin(kTwoPi * 4.0f * t);
      // Moves a quarter of the way to each new noise value, which takes the edge off the hiss.
      lowpass += (noise.Next() - lowpass) * 0.25f;
      w.out[i] = hum * tremolo + lowpass * 0.12f;
    }
    return w.out;
  }
  if (name == "item_pop") {
    Writer w(rate, 0.12f);
    float phase = 0.0f;
    for (size_t i = 0; i < w.out.size(); ++i) {
      const float t = w.T(i);
      // The pitch climbs from 380 Hz to about 1004 Hz at 0.12 s. Summing the phase step by step
      // keeps the wave continuous while the frequency changes.
      phase += (380.0f + 5200.0f * t) / static_cast<float>(rate);
      w.out[i] = std::sin(kTwoPi * phase) * 0.45f * std::exp(-t * 30.0f) * std::min(1.0f, t * 600.0f);
    }
    return w.out;
  }
  if (name == "transfer") {
    Writer w(rate, 0.25f);
    float band = 0.0f, low = 0.0f;
    for (size_t i = 0; i < w.out.size(); ++i) {
      const float t = w.T(i);
      // The filter opens from 0.05 to 0.55 over the clip, so the noise gets brighter as it goes.
      const float k = 0.05f + 0.5f * t / 0.25f;
      low += (noise.Next() - low) * k;
      band += (low - band) * 0.5f;
      // Subtracting the slower follower removes the low rumble. Half a sine cycle over 0.25 s
      // swells from silence and returns to it.
      w.out[i] = (low - band) * 0.6f * std::sin(kTwoPi * 0.5f * t / 0.25f);
    }
    return w.out;
  }
  if (name == "upgrade") {
    Writer w(rate, 0.6f);
    const float notes[] = {523.0f, 659.0f, 784.0f, 1047.0f};
    // Notes start 0.09 s apart and overlap; the last runs from 0.27 to 0.57 s, inside the 0.6 s
    // buffer.
    for (int n = 0; n < 4; ++n) w.Tone(0.09f * static_cast<float>(n), 0.3f, notes[n], 0.3f, 8.0f);
    return w.out;
  }
  if (name == "click") {
    Writer w(rate, 0.04f);
    w.Tone(0.0f, 0.04f, 1800.0f, 0.3f, 90.0f);
    return w.out;
  }
  if (name == "clean") {
    Writer w(rate, 0.3f);
    float low = 0.0f;
    for (size_t i = 0; i < w.out.size(); ++i) {
      const float t = w.T(i);
      low += (noise.Next() - low) * 0.4f;
      w.out[i] = low * 0.5f * std::sin(kTwoPi * 0.5f * t / 0.3f);
    }
    return w.out;
  }
  // Reached by "blip" and by names without a branch above.
  Writer w(rate, 0.08f);
  w.Tone(0.0f, 0.08f, 880.0f, 0.3f, 35.0f);
  return w.out;
}

}  // namespace app
