#pragma once
// The "welcome back" panel: at the start, when the restaurant earned something while the
// game was closed (AwayEarnings), it shows the amount with Collect and a ×2 that plays a
// rewarded ad. Collect puts the amount into the wallet; the ×2 asks for an ad as the panel
// opens (once the ad service is ready), comes on once one has loaded, and puts twice the amount in only when the ad was
// watched to the end. A skipped or failed ad leaves Collect as it was. Either way the
// amount is collected once, and the panel closes.
#include "engine/ads/AdService.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/service/AwayEarnings.h"

#include <cstdint>
#include <string>

namespace game {

class WelcomeBackPanel : public eng::Behaviour, public eng::AdLoadListener, public eng::AdShowListener {
public:
  static constexpr int kAdMultiplier = 2;

  eng::Ref<AwayEarnings> earnings;
  eng::Ref<eng::GameObject> panel;     // shown while an amount waits
  eng::Ref<eng::Text> amountText;      // "+1.2K"
  eng::Ref<eng::Text> awayText;        // how long the restaurant ran alone; optional
  eng::Ref<eng::Button> doubleButton;  // on once an ad has loaded
  // A rewarded ad unit of its own: the HUD's rewarded offer may hold the other one loaded.
  std::string adUnitId = "WelcomeBack_Android";

  static void Fields(eng::FieldList<WelcomeBackPanel>& f) {
    f.required("earnings", &WelcomeBackPanel::earnings)
        .required("panel", &WelcomeBackPanel::panel)
        .required("amountText", &WelcomeBackPanel::amountText)
        .add("awayText", &WelcomeBackPanel::awayText)
        .required("doubleButton", &WelcomeBackPanel::doubleButton)
        .add("adUnitId", &WelcomeBackPanel::adUnitId)
        .action("Collect", &WelcomeBackPanel::Collect)
        .action("DoubleWithAd", &WelcomeBackPanel::DoubleWithAd);
  }

  // "1 h 25 min", "2 h", "3 min": the time away as the panel says it.
  static std::string AwayTime(int64_t seconds);

  // Opens the panel when an amount waits (the save has loaded by now).
  void OnStart() override;

  // The buttons' click actions.
  void Collect();
  void DoubleWithAd();

  void OnAdLoaded(const std::string& adUnit) override;
  void OnAdLoadFailed(const std::string& adUnit, eng::AdError error, const std::string& message) override;
  void OnAdShowFailed(const std::string& adUnit, eng::AdError error, const std::string& message) override;
  void OnAdShowStarted(const std::string&) override {}
  void OnAdClicked(const std::string&) override {}
  void OnAdShowComplete(const std::string& adUnit, eng::AdCompletion state) override;

private:
  eng::Routine LoadAdOnceServiceIsReady();
  void Close();

  eng::RoutineHandle adLoad_;
  bool adShown_ = false;  // the panel's one ad has been shown
};

}  // namespace game
