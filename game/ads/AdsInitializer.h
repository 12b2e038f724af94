/*
 * Carries one game id per platform from the scene into the start-up call and listens for the
 * outcome, so the ids must be set before the creation hook runs.
 */
#pragma once
// Starts the advertising service once, at creation, with the game's identifier.
#include "engine/ads/AdService.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace game {

class AdsInitializer : public eng::Behaviour, public eng::AdInitListener {
public:
  std::string _androidGameId;
  std::string _iOSGameId;
  bool _testMode = true;

  static void Fields(eng::FieldList<AdsInitializer>& f) {
    f.add("_androidGameId", &AdsInitializer::_androidGameId)
        .add("_iOSGameId", &AdsInitializer::_iOSGameId)
        .add("_testMode", &AdsInitializer::_testMode);
  }

  void OnCreate() override { InitializeAds(); }

  void InitializeAds();

  void OnInitializationComplete() override;
  void OnInitializationFailed(eng::AdError error, const std::string& message) override;

private:
  // Holds one of the two ids above once InitializeAds has run; empty before that.
  std::string _gameId;
};

}  // namespace game
