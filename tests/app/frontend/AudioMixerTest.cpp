/*
 * Plays audio sources through a mixer set as the scene's audio device, and checks the samples it
 * returns and the number of voices still sounding. Time passes for the mixer through the Mix calls
 * alone, so their order and lengths form the timeline of each test. The last two tests check the
 * clip generator by itself: which sound a name picks, and that the clips can be heard and stay in
 * range.
 */
#include "app/frontend/AudioMixer.h"

#include "app/frontend/ClipSynth.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 8000;

class AudioMixerTest : public testing::Test {
protected:
  void SetUp() override { scene.SetAudioDevice(mixer); }

  eng::AudioSource& Source(const char* clip, bool loop = false) {
    auto& s = scene.CreateObject(clip).AddComponent<eng::AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  // Each call moves the playing voices on, so two calls in a row return consecutive stretches of
  // sound. 0.25 seconds is 2000 samples at this rate.
  std::vector<float> Mix(float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    mixer->Mix(out.data(), out.size());
    return out;
  }
  static float Peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float s : v) p = std::max(p, std::abs(s));
    return p;
  }

  eng::Scene scene;
  std::shared_ptr<app::AudioMixer> mixer = std::make_shared<app::AudioMixer>(kRate);
};

TEST_F(AudioMixerTest, LoopsGoOnAndOneShotsEnd) {
  auto& hum = Source("machine_loop", true);
  hum.Play();
  auto& pop = Source("item_pop");
  pop.PlayOnce();
  EXPECT_EQ(mixer->VoiceCount(), 2u);
  Mix(0.5f);
  EXPECT_EQ(mixer->VoiceCount(), 1u);  // the pop is over
  Mix(3.0f);
  EXPECT_GT(Peak(Mix(0.2f)), 0.05f);  // the hum is still heard three loops later
  hum.loop = false;                    // read at every mix: the loop ends with this pass
  // A little more than the loop's one second, so the pass under way is sure to end.
  Mix(1.1f);
  EXPECT_EQ(mixer->VoiceCount(), 0u);
}

TEST_F(AudioMixerTest, MuteAndVolumeAreReadAtEveryMix) {
  auto& hum = Source("machine_loop", true);
  hum.Play();
  const auto full = Mix(0.25f);
  hum.mute = true;
  EXPECT_EQ(Peak(Mix(0.25f)), 0.0f);
  EXPECT_EQ(mixer->VoiceCount(), 1u);  // muted, not stopped
  hum.mute = false;
  hum.volume = 0.5f;
  const auto half = Mix(0.25f);  // a quarter second later in the loop
  // The output is softly limited; undo that to compare the levels.
  auto level = [this](const std::vector<float>& v) {
    // atanh undoes a tanh-shaped limit; the clamp keeps it finite, since atanh of 1 is infinite.
    // The result is the mean size of the samples before limiting, without the master volume.
    double sum = 0.0;
    for (float s : v) sum += std::abs(std::atanh(std::clamp(s, -0.999999f, 0.999999f)) / mixer->masterVolume);
    return sum / static_cast<double>(v.size());
  };
  // The two stretches come from different quarters of the loop and are not equally loud in
  // themselves, hence the wide tolerance.
  EXPECT_NEAR(level(half) / level(full), 0.5, 0.08);
}

TEST_F(AudioMixerTest, PlayRestartsStopKeepsOneShotsAndGoneSourcesFallSilent) {
  auto& src = Source("machine_loop", true);
  src.Play();
  src.Play();
  EXPECT_EQ(mixer->VoiceCount(), 1u);  // one clip per source
  src.PlayOnce("cash_register");
  EXPECT_EQ(mixer->VoiceCount(), 2u);
  src.Stop();
  EXPECT_EQ(mixer->VoiceCount(), 1u);  // the one-shot plays out
  src.Play();
  // Destroyed while its loop and its one-shot are both sounding: the next mix has to drop both
  // voices without reading the source.
  scene.DestroyNow(src.Owner());
  EXPECT_EQ(Peak(Mix(0.1f)), 0.0f);
  EXPECT_EQ(mixer->VoiceCount(), 0u);
}

TEST_F(AudioMixerTest, ClipNames) {
  EXPECT_NEAR(mixer->ClipLength("machine_loop"), 1.0f, 1e-3f);
  // An unknown name gets the fallback sound, while an empty one has no length and starts no voice.
  EXPECT_EQ(mixer->ClipLength("no-such-sound"), mixer->ClipLength("blip"));
  EXPECT_EQ(mixer->ClipLength(""), 0.0f);
  Source("").Play();
  EXPECT_EQ(mixer->VoiceCount(), 0u);
  auto& odd = Source("no-such-sound");
  odd.Play();
  EXPECT_TRUE(odd.IsPlaying());
  EXPECT_GT(Peak(Mix(0.05f)), 0.05f);
}

TEST_F(AudioMixerTest, TooManyOneShotsDropTheOldest) {
  auto& hum = Source("machine_loop", true);
  hum.Play();
  auto& coins = Source("collect");
  // With the hum this asks for 41 voices, so the count below stays at the limit just because older
  // one-shots make way.
  for (int i = 0; i < 40; ++i) coins.PlayOnce();
  EXPECT_EQ(mixer->VoiceCount(), app::AudioMixer::kMaxVoices);
  coins.Stop();
  // Stop leaves one-shots playing, so this half second is what lets them run out.
  Mix(0.5f);
  EXPECT_EQ(mixer->VoiceCount(), 1u);  // the loop kept its voice
  EXPECT_LE(Peak(Mix(0.1f)), 1.0f);
}

TEST(ClipSynth, ClipNamesPickASoundByTheirWords) {
  // Pairs of a clip name and the sound expected for it. Letter case and extra words must not
  // matter, and names that match nothing get "blip", as does the empty name here, although the
  // mixer plays nothing for it.
  const std::pair<const char*, const char*> cases[] = {
      {"collect", "collect"},           {"coin", "collect"},          {"burgerMachine_work", "machine_loop"},
      {"pop", "item_pop"},              {"whoosh", "transfer"},       {"CashRegister", "cash_register"},
      {"upgrade", "upgrade"},           {"", "blip"},                 {"doorbell", "blip"}};
  for (const auto& [name, sound] : cases) EXPECT_EQ(app::ClipSynth::SoundFor(name), sound) << name;
}

TEST(ClipSynth, EveryClipIsAudibleAndInRange) {
  for (const std::string& name : app::ClipSynth::Names()) {
    const auto clip = app::ClipSynth::Make(name, 48000);
    // 1000 samples at 48000 a second are about 21 milliseconds.
    ASSERT_GT(clip.size(), 1000u) << name;
    float peak = 0.0f;
    for (float s : clip) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << name;
    EXPECT_LE(peak, 1.0f) << name;
  }
  const auto loop = app::ClipSynth::Make("machine_loop", 48000);
  EXPECT_LT(std::abs(loop.front() - loop.back()), 0.1f);  // no click at the seam
}

}  // namespace
