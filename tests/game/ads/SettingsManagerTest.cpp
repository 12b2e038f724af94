/*
 * Checks that the sound and vibration switches set their sprites, the mute flags and the stored
 * preferences, and that the choices survive a new run of the game. Each GameRun reads the
 * preference folder afresh and steps its scene once, so after construction it already shows the
 * stored state. Runs share nothing but the folder, so a value seen in a later run must have been
 * written to disk. The parameterised test covers what different stored contents mean.
 */
#include "game/ads/SettingsManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One run of the game: a fresh preference store read from the folder, and a scene with the
// sound button, two listed sources and one that is not listed.
struct GameRun {
  // With listedSources at 0 the settings get an empty list, while the unlisted source still
  // exists.
  explicit GameRun(const eng::DataFolder& folder, int listedSources = 2)
      : preferences(std::make_shared<eng::Preferences>(folder)) {
    auto& buttonObject = scene.CreateObject("SoundButton");
    button = &buttonObject.AddComponent<eng::Button>();
    image = &buttonObject.AddComponent<eng::Image>();
    settings = &scene.CreateObject("Settings").AddComponent<game::SettingsManager>();
    settings->soundButton = button;
    settings->checkedSprite = "sound_on";
    settings->uncheckedSprite = "sound_off";
    auto& vibrationObject = scene.CreateObject("VibrationButton");
    vibrationButton = &vibrationObject.AddComponent<eng::Button>();
    vibrationImage = &vibrationObject.AddComponent<eng::Image>();
    settings->vibrationButton = vibrationButton;
    settings->vibrationOnSprite = "check";
    settings->vibrationOffSprite = "close";
    for (int i = 0; i < listedSources; ++i) {
      sources.push_back(&scene.CreateObject("Music").AddComponent<eng::AudioSource>());
      settings->gameAudioSources.emplace_back(sources.back());
    }
    unlisted = &scene.CreateObject("Jingle").AddComponent<eng::AudioSource>();
    // The store is in place before the first step, so the sprites and mute flags already reflect
    // the saved values when the constructor returns.
    settings->SetPreferences(preferences);
    scene.Step(0.125f);
  }

  // Checked together with AllMuted() to rule out a half-muted list. With no listed sources this
  // returns false while AllMuted() returns true.
  bool AnyMuted() const {
    for (auto* s : sources)
      if (s->mute) return true;
    return false;
  }
  bool AllMuted() const {
    for (auto* s : sources)
      if (!s->mute) return false;
    return true;
  }
  // What the next run of the game will read.
  static int Stored(const eng::DataFolder& folder) { return eng::Preferences(folder).GetInt("SoundEnabled", -99); }

  std::shared_ptr<eng::Preferences> preferences;
  eng::Scene scene;
  eng::Button* button = nullptr;
  eng::Image* image = nullptr;
  eng::Button* vibrationButton = nullptr;
  eng::Image* vibrationImage = nullptr;
  game::SettingsManager* settings = nullptr;
  std::vector<eng::AudioSource*> sources;
  eng::AudioSource* unlisted = nullptr;
};

class SettingsManagerTest : public ::testing::Test {
protected:
  TempFolder dir;
  // Built from dir, so it has to be declared after it: members are initialised in declaration
  // order.
  eng::DataFolder folder{dir.Path()};
  eng::LogCapture log;
};

TEST_F(SettingsManagerTest, FirstStartIsSoundOnAndWritesNothing) {
  GameRun run(folder);
  EXPECT_TRUE(run.settings->IsSoundEnabled());
  EXPECT_EQ(run.image->sprite, "sound_on");
  EXPECT_FALSE(run.AnyMuted());
  // Starting with the default does not save it; a file appears only after a switch is used.
  EXPECT_TRUE(dir.Names().empty());
}

// What the preference file holds at start, and what the sound reads as.
struct StoredCase {
  // Becomes the last part of the generated test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  // The raw text of the file, which need not be valid JSON.
  const char* file;
  bool on;
};

class SettingsManagerStoredTest : public SettingsManagerTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SettingsManagerStoredTest, OnlyAStoredOneIsOnAndTheFirstToggleFlipsAndStores) {
  const StoredCase& c = GetParam();
  // The file has to be in place before GameRun is constructed, because that is when the store is
  // opened.
  dir.Put("preferences.json", c.file);
  {
    GameRun run(folder);
    EXPECT_EQ(run.settings->IsSoundEnabled(), c.on);
    EXPECT_EQ(run.image->sprite, c.on ? "sound_on" : "sound_off");
    // With two listed sources, AllMuted() and AnyMuted() both equal to !c.on mean that they agree
    // with each other.
    EXPECT_EQ(run.AllMuted(), !c.on);
    EXPECT_EQ(run.AnyMuted(), !c.on);
    EXPECT_FALSE(run.unlisted->mute);

    run.button->Click();
    EXPECT_EQ(run.settings->IsSoundEnabled(), !c.on);
    EXPECT_EQ(run.image->sprite, c.on ? "sound_off" : "sound_on");
    EXPECT_EQ(run.AllMuted(), c.on);
    EXPECT_FALSE(run.unlisted->mute);
  }
  // What is stored is 0 or 1 whatever was there before: a 2 reads as off, so the toggle turns the
  // sound on and writes 1.
  EXPECT_EQ(GameRun::Stored(folder), c.on ? 0 : 1);
}

// An integer other than 1 reads as off. A missing key, a value of the wrong type and a file that
// cannot be parsed all fall back to the default, which is on.
INSTANTIATE_TEST_SUITE_P(StoredValues, SettingsManagerStoredTest,
                         ::testing::Values(StoredCase{"one", R"({"SoundEnabled": 1})", true},
                                           StoredCase{"zero", R"({"SoundEnabled": 0})", false},
                                           StoredCase{"two", R"({"SoundEnabled": 2})", false},
                                           StoredCase{"minusOne", R"({"SoundEnabled": -1})", false},
                                           StoredCase{"otherKeysOnly", R"({"Volume": 0})", true},
                                           StoredCase{"notAnInteger", R"({"SoundEnabled": "off"})", true},
                                           StoredCase{"damagedFile", "{\"SoundEnabled\": 0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsManagerTest, TheChoiceSurvivesARestartOfThePreferenceStore) {
  {
    GameRun first(folder);
    first.button->Click();
    EXPECT_FALSE(first.settings->IsSoundEnabled());
  }
  {
    GameRun second(folder);
    EXPECT_FALSE(second.settings->IsSoundEnabled());
    EXPECT_TRUE(second.AllMuted());
    EXPECT_EQ(second.image->sprite, "sound_off");
    // Two clicks take the sound from off to on and back to off, so the third run has to find the
    // last choice and not the one in between.
    second.button->Click();
    second.button->Click();
  }
  GameRun third(folder);
  EXPECT_FALSE(third.settings->IsSoundEnabled());
  EXPECT_EQ(GameRun::Stored(folder), 0);
}

TEST_F(SettingsManagerTest, TogglingTwiceReturnsToTheFirstStateAndStoresIt) {
  GameRun run(folder);
  run.settings->ToggleSound();
  // Read while the run is still alive, so the toggle itself writes the file and does not leave it
  // to shutdown.
  EXPECT_EQ(GameRun::Stored(folder), 0);
  run.settings->ToggleSound();
  EXPECT_TRUE(run.settings->IsSoundEnabled());
  EXPECT_EQ(run.image->sprite, "sound_on");
  EXPECT_FALSE(run.AnyMuted());
  EXPECT_EQ(GameRun::Stored(folder), 1);
}

TEST_F(SettingsManagerTest, AnEmptySourceListStillTogglesSpriteAndPreference) {
  GameRun run(folder, 0);
  run.button->Click();
  EXPECT_EQ(run.image->sprite, "sound_off");
  EXPECT_FALSE(run.unlisted->mute);
  EXPECT_EQ(GameRun::Stored(folder), 0);
}

// The vibration switch: on at first, flipped by its button, kept across runs under its own
// key; the sound is not touched by it.
TEST_F(SettingsManagerTest, TheVibrationSwitchIsKeptUnderItsOwnKey) {
  {
    GameRun first(folder);
    EXPECT_TRUE(first.settings->IsVibrationEnabled());
    EXPECT_EQ(first.vibrationImage->sprite, "check");
    first.vibrationButton->Click();
    EXPECT_FALSE(first.settings->IsVibrationEnabled());
    EXPECT_EQ(first.vibrationImage->sprite, "close");
    EXPECT_TRUE(first.settings->IsSoundEnabled());
  }
  EXPECT_EQ(eng::Preferences(folder).GetInt("VibrationEnabled", -99), 0);
  // The sound key is still missing, so flipping the vibration did not write the sound setting
  // along with it.
  EXPECT_EQ(GameRun::Stored(folder), -99);
  GameRun second(folder);
  EXPECT_FALSE(second.settings->IsVibrationEnabled());
  EXPECT_EQ(second.vibrationImage->sprite, "close");
}

TEST_F(SettingsManagerTest, WithoutItsButtonTheSettingIsLeftAloneAndToldOnce) {
  game::RegisterGameComponents();
  eng::Scene scene;
  // The scene is built by hand because GameRun sets soundButton for every run.
  auto& settings = scene.CreateObject("Settings").AddComponent<game::SettingsManager>();
  settings.SetPreferences(std::make_shared<eng::Preferences>(folder));
  scene.Step(0.125f);
  // Two calls after the start-up step give three occasions to complain, but the error is expected
  // once. Nothing is stored either.
  settings.ToggleSound();
  settings.ToggleSound();
  EXPECT_EQ(GameRun::Stored(folder), -99);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "SettingsManager on 'Settings' has no soundButton"), 1);
}

}  // namespace
