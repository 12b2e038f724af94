/*
 * Keeps the sound and vibration switches in step with the preference store. The start reads each
 * saved value, shows it on its button and attaches the click; a click flips the value, shows it
 * and writes it back. Sound also mutes or unmutes its sources, while vibration is only shown and
 * stored here.
 */
#include "game/ads/SettingsManager.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

eng::Preferences& SettingsManager::Store() {
  if (!preferences_) preferences_ = std::make_shared<eng::Preferences>(eng::DataFolder("."));
  return *preferences_;
}

void SettingsManager::OnStart() {
  // Comes before the required-field check, so the developer block is hidden for players even when
  // the sound button is missing.
  if (developerControls) developerControls->SetActive(developer_);
  if (!HasRequiredFields()) return;  // built without its button: the setting is left alone
  isSoundEnabled = Store().GetInt(kSoundKey, 1) == 1;
  UpdateButtonVisual(isSoundEnabled);
  UpdateSoundSettings(isSoundEnabled);
  eng::Ref<SettingsManager> self(this);
  // The Ref is tested at click time, so a click does nothing once the component is gone.
  soundButton->AddListener([self] {
    if (self) self->ToggleSound();
  });
  isVibrationEnabled = Store().GetInt(kVibrationKey, 1) == 1;
  if (!vibrationButton) return;
  ShowVibration();
  vibrationButton->AddListener([self] {
    if (self) self->ToggleVibration();
  });
}

void SettingsManager::ToggleSound() {
  if (!HasRequiredFields()) return;
  isSoundEnabled = !isSoundEnabled;
  UpdateButtonVisual(isSoundEnabled);
  UpdateSoundSettings(isSoundEnabled);
  Store().SetInt(kSoundKey, isSoundEnabled ? 1 : 0);
  Store().Flush();
}

void SettingsManager::ToggleVibration() {
  isVibrationEnabled = !isVibrationEnabled;
  ShowVibration();
  Store().SetInt(kVibrationKey, isVibrationEnabled ? 1 : 0);
  Store().Flush();
}

void SettingsManager::ShowVibration() {
  if (!vibrationButton) return;
  if (eng::Image* image = vibrationButton->GetComponent<eng::Image>())
    image->sprite = isVibrationEnabled ? vibrationOnSprite : vibrationOffSprite;
}

// Needs soundButton to be set: both callers check HasRequiredFields first.
void SettingsManager::UpdateButtonVisual(bool isEnabled) {
  if (eng::Image* image = soundButton->GetComponent<eng::Image>()) image->sprite = isEnabled ? checkedSprite : uncheckedSprite;
}

void SettingsManager::UpdateSoundSettings(bool enableSound) {
  for (const auto& source : gameAudioSources)
    if (source) source->mute = !enableSound;
}

}  // namespace game
