/*
 * Declares a component that is its own load and show listener, so the ad service is handed the
 * component itself. Two per-platform ids are registered fields, and creation copies one of them
 * into the private id that both requests use.
 */
#pragma once
// A full-screen ad loaded and shown by controls bound in the scene; no game code calls it.
#include "engine/ads/AdService.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace game {

class InterstitialAd : public eng::Behaviour, public eng::AdLoadListener, public eng::AdShowListener {
public:
  // Both ids must be final before OnCreate, since a later change does not reach _adUnitId.
  std::string _androidAdUnitId = "Interstitial_Android";
  std::string _iOsAdUnitId = "Interstitial_iOS";

  static void Fields(eng::FieldList<InterstitialAd>& f) {
    f.add("_androidAdUnitId", &InterstitialAd::_androidAdUnitId)
        .add("_iOsAdUnitId", &InterstitialAd::_iOsAdUnitId)
        .action("LoadAd", &InterstitialAd::LoadAd)
        .action("ShowAd", &InterstitialAd::ShowAd);
  }

  void OnCreate() override;

  void LoadAd();
  void ShowAd();

  // A finished load does not show the ad; that takes a separate ShowAd call.
  void OnAdLoaded(const std::string&) override {}
  void OnAdLoadFailed(const std::string& adUnit, eng::AdError error, const std::string& message) override;
  void OnAdShowFailed(const std::string& adUnit, eng::AdError error, const std::string& message) override;
  void OnAdShowStarted(const std::string&) override {}
  void OnAdClicked(const std::string&) override {}
  void OnAdShowComplete(const std::string&, eng::AdCompletion) override {}

private:
  std::string _adUnitId;
};

}  // namespace game
