#pragma once
// A banner driven by three buttons: load, show and hide. Show and hide come on with the
// first banner that loads and stay on; hiding keeps the banner loaded.
#include "engine/ads/AdService.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

#include <string>

namespace game {

class BannerAd : public eng::Behaviour, public eng::AdListener {
public:
  eng::Ref<eng::Button> _loadBannerButton;
  eng::Ref<eng::Button> _showBannerButton;
  eng::Ref<eng::Button> _hideBannerButton;
  eng::BannerPosition _bannerPosition = eng::BannerPosition::BottomCenter;
  std::string _androidAdUnitId = "Banner_Android";
  std::string _iOSAdUnitId = "Banner_iOS";

  static void Fields(eng::FieldList<BannerAd>& f) {
    f.required("_loadBannerButton", &BannerAd::_loadBannerButton)
        .required("_showBannerButton", &BannerAd::_showBannerButton)
        .required("_hideBannerButton", &BannerAd::_hideBannerButton)
        .add("_bannerPosition", &BannerAd::_bannerPosition)
        .add("_androidAdUnitId", &BannerAd::_androidAdUnitId)
        .add("_iOSAdUnitId", &BannerAd::_iOSAdUnitId)
        .action("LoadBanner", &BannerAd::LoadBanner)
        .action("ShowBannerAd", &BannerAd::ShowBannerAd)
        .action("HideBannerAd", &BannerAd::HideBannerAd);
  }

  void OnStart() override;
  void OnDestroyed() override;

  void LoadBanner();
  void ShowBannerAd();
  void HideBannerAd();

  void OnBannerLoaded();
  void OnBannerError(const std::string& message);
  void OnBannerShown() {}
  void OnBannerHidden() {}
  void OnBannerClicked() {}

private:
  // Runs `action` on this banner while it exists.
  std::function<void()> Bound(void (BannerAd::*action)());

  std::string _adUnitId;
  bool showHideAttached_ = false;  // the show and hide actions go on their buttons once
};

}  // namespace game
