#pragma once
// The rewarded video offer behind an on-screen button. An ad is asked for every 140
// seconds; once one has loaded, the button and the offer object come on. A view watched to
// the end starts the sell station's sales bonus.
//
//   Waiting (button off) --loaded--> Ready (button on, offer shown) --click--> Shown
//   (button off, offer hidden) --next periodic load--> Ready
#include "engine/ads/AdService.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

#include <string>

namespace game {

class RewardedAdsButton : public eng::Behaviour, public eng::AdLoadListener, public eng::AdShowListener {
public:
  static constexpr float kLoadInterval = 140.0f;  // seconds between ad requests; the first comes after one interval

  eng::Ref<eng::Button> _showAdButton;
  std::string _androidAdUnitId = "Rewarded_Android";
  std::string _iOSAdUnitId = "Rewarded_iOS";
  eng::Ref<eng::GameObject> _yourGameObject;

  static void Fields(eng::FieldList<RewardedAdsButton>& f) {
    f.required("_showAdButton", &RewardedAdsButton::_showAdButton)
        .add("_androidAdUnitId", &RewardedAdsButton::_androidAdUnitId)
        .add("_iOSAdUnitId", &RewardedAdsButton::_iOSAdUnitId)
        .required("_yourGameObject", &RewardedAdsButton::_yourGameObject)
        .action("LoadAd", &RewardedAdsButton::LoadAd)
        .action("ShowAd", &RewardedAdsButton::ShowAd);
  }

  void OnCreate() override;
  void OnDestroyed() override;

  void LoadAd();
  void ShowAd();

  void OnAdLoaded(const std::string& adUnit) override;
  void OnAdLoadFailed(const std::string& adUnit, eng::AdError error, const std::string& message) override;
  void OnAdShowFailed(const std::string& adUnit, eng::AdError error, const std::string& message) override;
  void OnAdShowStarted(const std::string& adUnit) override;
  void OnAdClicked(const std::string& adUnit) override;
  void OnAdShowComplete(const std::string& adUnit, eng::AdCompletion state) override;

private:
  eng::Routine LoadAdPeriodically();

  std::string _adUnitId;
  bool showAdAttached_ = false;  // ShowAd is on the button's click once, however many loads succeed
};

}  // namespace game
