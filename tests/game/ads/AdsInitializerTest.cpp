/*
 * Checks when the ads initialiser component asks the ad service to start, which game id it passes
 * and how it logs the outcome. The request is made as the scene runs, and the answer arrives
 * through later updates of the service, so tests run frames before looking.
 */
#include "game/ads/AdsInitializer.h"

#include "AdTestScene.h"

#include <gtest/gtest.h>

namespace {

using eng::LogLevel;

class AdsInitializerTest : public AdTestScene {
protected:
  game::AdsInitializer& Add(const char* gameId) {
    auto& init = scene.CreateObject("AdsService").AddComponent<game::AdsInitializer>();
    init._androidGameId = gameId;
    init._iOSGameId = "ios-id";
    return init;
  }
};

TEST_F(AdsInitializerTest, InitialisesAtCreationWithTheAndroidIdAndTheTestMode) {
  Add("5555555");
  Frame();
  EXPECT_EQ(ads->Calls(), std::vector<std::string>{"Initialize 5555555"});
  // The request came in the scene's step, after that frame's service update, so the 0.5 s delay
  // takes the next four frames of 0.125 s.
  Run(0.5);
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_TRUE(ads->TestMode());
  EXPECT_EQ(log.Count(LogLevel::Info, "Ads initialization complete."), 1);

  // A second initialiser finds the service ready and asks nothing.
  Add("other");
  Frame();
  EXPECT_EQ(ads->CountCalls("Initialize other"), 0);
}

TEST_F(AdsInitializerTest, FailureIsAnInformationLine) {
  // Must be set before the component makes its request.
  ads->FailNextInitialization(eng::AdError::Internal, "no network");
  Add("5555555");
  Run(1.0);
  EXPECT_EQ(log.Count(LogLevel::Info, "Ads initialization failed: Internal - no network"), 1);
  EXPECT_FALSE(ads->IsInitialized());
}

TEST(AdsInitializerPlatform, AnUnsupportedPlatformOrNoServiceAsksNothing) {
  eng::TestAdSettings settings;
  settings.supported = false;
  auto ads = std::make_shared<eng::TestAdService>(settings);
  {
    eng::Scene scene;
    scene.SetAdService(ads);
    scene.CreateObject("AdsService").AddComponent<game::AdsInitializer>()._androidGameId = "5555555";
    scene.Step(0.125f);
  }
  EXPECT_TRUE(ads->Calls().empty());

  // With no service installed, the test passes if the step simply completes.
  eng::Scene bare;
  bare.CreateObject("AdsService").AddComponent<game::AdsInitializer>()._androidGameId = "5555555";
  bare.Step(0.125f);
}

}  // namespace
