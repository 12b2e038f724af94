#pragma once
// The sound on/off button. The choice is kept in the preference store under "SoundEnabled"
// (1 = on; a missing key is on, any value other than 1 is off), shown by one of two sprites
// on the button, and mutes or unmutes the listed audio sources. Sources not in the list
// play whatever the setting.
// The vibration switch (optional) is kept the same way under "VibrationEnabled"; a
// platform that can vibrate reads it.
// The developer controls (optional: the test ads, saving a recording) are a block of the
// panel that players never see: it shows only when the game was started with the
// developer switch (SetDeveloper before the first frame).
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class SettingsManager : public eng::Behaviour {
public:
  static constexpr std::string_view kSoundKey = "SoundEnabled";
  static constexpr std::string_view kVibrationKey = "VibrationEnabled";

  eng::Ref<eng::Button> soundButton;
  std::string uncheckedSprite;
  std::string checkedSprite;
  std::vector<eng::Ref<eng::AudioSource>> gameAudioSources;
  eng::Ref<eng::Button> vibrationButton;
  std::string vibrationOffSprite;
  std::string vibrationOnSprite;
  eng::Ref<eng::GameObject> developerControls;

  static void Fields(eng::FieldList<SettingsManager>& f) {
    f.required("soundButton", &SettingsManager::soundButton)
        .add("uncheckedSprite", &SettingsManager::uncheckedSprite)
        .add("checkedSprite", &SettingsManager::checkedSprite)
        .required("gameAudioSources", &SettingsManager::gameAudioSources)
        .add("vibrationButton", &SettingsManager::vibrationButton)
        .add("vibrationOffSprite", &SettingsManager::vibrationOffSprite)
        .add("vibrationOnSprite", &SettingsManager::vibrationOnSprite)
        .add("developerControls", &SettingsManager::developerControls)
        .action("ToggleSound", &SettingsManager::ToggleSound)
        .action("ToggleVibration", &SettingsManager::ToggleVibration);
  }

  // The app's preference store, set before the first frame. Without one the component
  // opens the store in the current folder when it first needs it.
  void SetPreferences(std::shared_ptr<eng::Preferences> preferences) { preferences_ = std::move(preferences); }

  // Whether the developer controls show (the --dev switch); off unless set.
  void SetDeveloper(bool developer) { developer_ = developer; }

  void OnStart() override;

  void ToggleSound();
  void UpdateButtonVisual(bool isEnabled);
  void UpdateSoundSettings(bool enableSound);

  bool IsSoundEnabled() const { return isSoundEnabled; }

  void ToggleVibration();
  bool IsVibrationEnabled() const { return isVibrationEnabled; }

private:
  eng::Preferences& Store();
  void ShowVibration();

  bool isSoundEnabled = true;
  bool isVibrationEnabled = true;
  bool developer_ = false;
  std::shared_ptr<eng::Preferences> preferences_;
};

}  // namespace game
