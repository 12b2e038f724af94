/*
 * Runs a repeating ad request and turns the results into button state and a reward. Creation picks
 * the ad unit id and starts the routine; a matching load enables the button and shows the offer; a
 * click takes both back and asks for the show; a completed show starts the sell station's bonus.
 * The button's interactable flag carries the state between these steps.
 */
#include "game/ads/RewardedAdsButton.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/service/SellStation.h"

namespace game {

void RewardedAdsButton::OnCreate() {
  eng::Log::Info("RewardedAdsButton created");
  if (eng::RunningPlatform() == eng::AppPlatform::IPhone) {
    _adUnitId = _iOSAdUnitId;
    eng::Log::Info("Platform is iOS");
  } else {
    _adUnitId = _androidAdUnitId;
    eng::Log::Info("Platform is Android");
  }
  if (!HasRequiredFields()) return;  // built without its button: no ads
  StartRoutine(LoadAdPeriodically());
  if (_adUnitId.empty()) eng::Log::Warning("Unsupported platform");
  _showAdButton->interactable = false;
  eng::Log::Info("Ad button disabled until ad is loaded");
}

eng::Routine RewardedAdsButton::LoadAdPeriodically() {
  // Has no exit of its own and waits before each request: loads go out about 140, 280 and 420
  // seconds after the start, whether or not an earlier ad was shown.
  for (;;) {
    co_await eng::Seconds{kLoadInterval};
    LoadAd();
  }
}

void RewardedAdsButton::LoadAd() {
  if (_adUnitId.empty()) {
    eng::Log::Error("Ad Unit ID is null, cannot load ad");
    return;
  }
  eng::Log::Info("Loading Ad: {}", _adUnitId);
  if (eng::AdService* ads = GetScene().Ads()) ads->Load(_adUnitId, this);
}

void RewardedAdsButton::OnAdLoaded(const std::string& adUnit) {
  eng::Log::Info("Ad Loaded: {}", adUnit);
  // A load reported for another ad unit must not enable this button.
  if (adUnit != _adUnitId || !HasRequiredFields()) return;
  if (!showAdAttached_) {
    eng::Ref<RewardedAdsButton> self(this);
    _showAdButton->AddListener([self] {
      if (self) self->ShowAd();
    });
    showAdAttached_ = true;
  }
  _showAdButton->interactable = true;
  _yourGameObject->SetActive(true);
  eng::Log::Info("Ad is ready, button enabled");
}

void RewardedAdsButton::ShowAd() {
  eng::Log::Info("ShowAd called");
  if (!HasRequiredFields()) return;
  // ShowAd is also a registered action, so it can run without a click; the flag refuses a show
  // before a load has succeeded.
  if (!_showAdButton->interactable) {
    eng::Log::Warning("Attempted to show ad when button is not interactable");
    return;
  }
  // Turned off before the request, so a repeated call is refused until another load succeeds. A
  // failed show does not turn it back on.
  _showAdButton->interactable = false;
  _yourGameObject->SetActive(false);
  if (eng::AdService* ads = GetScene().Ads()) ads->Show(_adUnitId, this);
}

void RewardedAdsButton::OnAdShowComplete(const std::string& adUnit, eng::AdCompletion state) {
  eng::Log::Info("Ad Show Complete - Ad Unit: {}, Completion State: {}", adUnit, eng::AdCompletionName(state));
  // Any end state other than Completed returns here without a reward.
  if (adUnit != _adUnitId || state != eng::AdCompletion::Completed) return;
  eng::Log::Info("Rewarded ad completed - rewarding the player");
  if (SellStation* station = GetScene().FindFirst<SellStation>()) {
    station->ActivateBonus();
  } else {
    eng::Log::Warning("SellStation script not found in the scene.");
  }
}

void RewardedAdsButton::OnAdLoadFailed(const std::string& adUnit, eng::AdError error, const std::string& message) {
  eng::Log::Error("Failed to load ad {}: {} - {}", adUnit, eng::AdErrorName(error), message);
}

void RewardedAdsButton::OnAdShowFailed(const std::string& adUnit, eng::AdError error, const std::string& message) {
  eng::Log::Error("Failed to show ad {}: {} - {}", adUnit, eng::AdErrorName(error), message);
}

void RewardedAdsButton::OnAdShowStarted(const std::string& adUnit) { eng::Log::Info("Ad Show Started - Ad Unit: {}", adUnit); }

void RewardedAdsButton::OnAdClicked(const std::string& adUnit) { eng::Log::Info("Ad Clicked - Ad Unit: {}", adUnit); }

void RewardedAdsButton::OnDestroyed() {
  if (_showAdButton) _showAdButton->RemoveAllListeners();
  eng::Log::Info("Cleaned up button listeners");
}

}  // namespace game
