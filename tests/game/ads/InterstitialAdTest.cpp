/*
 * Calls an interstitial ad component's load and show methods directly and checks the fake
 * service's call record and the log. The fixture runs one second first so that the service is
 * initialised. Answers arrive in later frames, so the tests let time pass before looking at
 * results.
 */
#include "game/ads/InterstitialAd.h"

#include "AdTestScene.h"
#include "game/ads/AdsInitializer.h"

#include <gtest/gtest.h>

namespace {

using eng::LogLevel;

class InterstitialAdTest : public AdTestScene {
protected:
  InterstitialAdTest() {
    scene.CreateObject("AdsService").AddComponent<game::AdsInitializer>()._androidGameId = "5555555";
    ad = &scene.CreateObject("Interstitial").AddComponent<game::InterstitialAd>();
    Run(1.0);  // past the service's initialisation
  }

  game::InterstitialAd* ad = nullptr;
};

TEST_F(InterstitialAdTest, LoadsAndShowsItsAdUnitAndLogsNothingElseOnSuccess) {
  ad->LoadAd();
  EXPECT_EQ(log.Count("Loading Ad: Interstitial_Android"), 1);
  Run(1.0);
  ad->ShowAd();
  EXPECT_EQ(log.Count("Showing Ad: Interstitial_Android"), 1);
  EXPECT_EQ(ads->ShowingAdUnit(), "Interstitial_Android");
  ads->ClickAd();
  Run(6.0);
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(ads->CountCalls("Load Interstitial_Android"), 1);
  EXPECT_EQ(ads->CountCalls("Show Interstitial_Android"), 1);
  // The exact total shows that neither the click on the ad nor its completion adds a line.
  EXPECT_EQ(log.Lines().size(), 3u);  // initialisation, loading, showing
}

TEST_F(InterstitialAdTest, FailuresAreInformationLines) {
  // Nothing has been loaded yet, so this show is refused as NotReady; the message is looked for
  // after a frame.
  ad->ShowAd();
  Frame();
  EXPECT_EQ(log.Count(LogLevel::Info,
                      "Error showing Ad Unit Interstitial_Android: NotReady - no ad is loaded for ad unit "
                      "'Interstitial_Android'"),
            1);
  ads->FailNextLoad(eng::AdError::NoFill, "no fill");
  ad->LoadAd();
  Run(1.0);
  EXPECT_EQ(log.Count(LogLevel::Info, "Error loading Ad Unit: Interstitial_Android - NoFill - no fill"), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 0);
}

}  // namespace
