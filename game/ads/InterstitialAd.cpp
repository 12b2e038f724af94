/*
 * Picks one ad unit id at creation, then uses it for both loading and showing, passing this
 * component as the listener for the results. Failures are only logged; nothing is retried here.
 */
#include "game/ads/InterstitialAd.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace game {

void InterstitialAd::OnCreate() {
  // Any platform other than iPhone gets the Android id.
  _adUnitId = eng::RunningPlatform() == eng::AppPlatform::IPhone ? _iOsAdUnitId : _androidAdUnitId;
}

void InterstitialAd::LoadAd() {
  eng::Log::Info("Loading Ad: {}", _adUnitId);
  // In a scene without an ad service the request ends with the log line.
  if (eng::AdService* ads = GetScene().Ads()) ads->Load(_adUnitId, this);
}

void InterstitialAd::ShowAd() {
  eng::Log::Info("Showing Ad: {}", _adUnitId);
  if (eng::AdService* ads = GetScene().Ads()) ads->Show(_adUnitId, this);
}

void InterstitialAd::OnAdLoadFailed(const std::string& adUnit, eng::AdError error, const std::string& message) {
  eng::Log::Info("Error loading Ad Unit: {} - {} - {}", adUnit, eng::AdErrorName(error), message);
}

void InterstitialAd::OnAdShowFailed(const std::string& adUnit, eng::AdError error, const std::string& message) {
  eng::Log::Info("Error showing Ad Unit {}: {} - {}", adUnit, eng::AdErrorName(error), message);
}

}  // namespace game
