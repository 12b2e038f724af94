/*
 * Picks the platform's game id and hands it to the scene's ad service, which reports back here for
 * logging.
 */
#include "game/ads/AdsInitializer.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace game {

void AdsInitializer::InitializeAds() {
  _gameId = eng::RunningPlatform() == eng::AppPlatform::IPhone ? _iOSGameId : _androidGameId;
  eng::AdService* ads = GetScene().Ads();
  // A service already running is left alone, so a second initializer does not start it again.
  if (ads && !ads->IsInitialized() && ads->IsSupported()) ads->Initialize(_gameId, _testMode, this);
}

void AdsInitializer::OnInitializationComplete() { eng::Log::Info("Ads initialization complete."); }

void AdsInitializer::OnInitializationFailed(eng::AdError error, const std::string& message) {
  eng::Log::Info("Ads initialization failed: {} - {}", eng::AdErrorName(error), message);
}

}  // namespace game
