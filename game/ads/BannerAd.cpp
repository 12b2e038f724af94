/*
 * Turns button clicks into banner calls on the scene's ad service. Starting leaves only loading
 * available; a successful load then attaches and enables showing and hiding. Load and show
 * requests pass callbacks that lead back into this component, and without an ad service the
 * requests do nothing.
 */
#include "game/ads/BannerAd.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace game {

std::function<void()> BannerAd::Bound(void (BannerAd::*action)()) {
  eng::Ref<BannerAd> self(this);
  return [self, action] {
    if (self) (self.Get()->*action)();
  };
}

void BannerAd::OnStart() {
  _adUnitId = eng::RunningPlatform() == eng::AppPlatform::IPhone ? _iOSAdUnitId : _androidAdUnitId;
  if (!HasRequiredFields()) return;  // built without its buttons: no banner
  // Nothing is loaded yet, so there is nothing to show or hide.
  _showBannerButton->interactable = false;
  _hideBannerButton->interactable = false;
  if (eng::AdService* ads = GetScene().Ads()) ads->SetBannerPosition(_bannerPosition);
  _loadBannerButton->AddListener(Bound(&BannerAd::LoadBanner));
  _loadBannerButton->interactable = true;
}

void BannerAd::LoadBanner() {
  eng::AdService* ads = GetScene().Ads();
  if (!ads) return;
  eng::BannerLoadCallbacks callbacks;
  callbacks.loaded = [this] { OnBannerLoaded(); };
  callbacks.error = [this](const std::string& message) { OnBannerError(message); };
  callbacks.owner = this;
  ads->LoadBanner(_adUnitId, std::move(callbacks));
}

void BannerAd::OnBannerLoaded() {
  eng::Log::Info("Banner loaded");
  if (!HasRequiredFields()) return;
  // AddListener appends, so after a second load without this flag one click would call ShowBanner
  // twice.
  if (!showHideAttached_) {
    _showBannerButton->AddListener(Bound(&BannerAd::ShowBannerAd));
    _hideBannerButton->AddListener(Bound(&BannerAd::HideBannerAd));
    showHideAttached_ = true;
  }
  _showBannerButton->interactable = true;
  _hideBannerButton->interactable = true;
}

// A failed load leaves the button states alone, so loading can be tried again.
void BannerAd::OnBannerError(const std::string& message) { eng::Log::Info("Banner Error: {}", message); }

void BannerAd::ShowBannerAd() {
  eng::AdService* ads = GetScene().Ads();
  if (!ads) return;
  eng::BannerShowCallbacks callbacks;
  callbacks.shown = [this] { OnBannerShown(); };
  callbacks.hidden = [this] { OnBannerHidden(); };
  callbacks.clicked = [this] { OnBannerClicked(); };
  callbacks.owner = this;
  ads->ShowBanner(_adUnitId, std::move(callbacks));
}

void BannerAd::HideBannerAd() {
  if (eng::AdService* ads = GetScene().Ads()) ads->HideBanner();
}

void BannerAd::OnDestroyed() {
  // This clears every code-added listener on the three buttons, including those of other
  // components; actions bound in the scene stay.
  for (const auto& button : {_loadBannerButton, _showBannerButton, _hideBannerButton})
    if (button) button->RemoveAllListeners();
}

}  // namespace game
