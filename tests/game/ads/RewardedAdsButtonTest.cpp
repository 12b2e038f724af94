/*
 * Follows a rewarded ad offer over simulated time, from the periodic load to the view and the
 * bonus at the sell station. The component requests an ad every 140 s; an answer turns on the
 * button and the offer object, a click turns both off and starts the view, and a view watched to
 * the end starts the bonus. The tests move the clock to just before and just after these moments
 * and check the service's calls, the log and the station. Most begin with RunToReady(), which
 * brings the first offer up.
 */
#include "game/ads/RewardedAdsButton.h"

#include "AdTestScene.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsInitializer.h"
#include "game/service/SellStation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::LogLevel;

class RewardedAdsButtonTest : public AdTestScene {
protected:
  RewardedAdsButtonTest() {
    scene.CreateObject("AdsService").AddComponent<game::AdsInitializer>()._androidGameId = "5555555";
    button = &scene.CreateObject("RewardButton").AddComponent<eng::Button>();
    offer = &scene.CreateObject("Offer");
    offer->SetActive(false);
    rewarded = &scene.CreateObject("Rewarded").AddComponent<game::RewardedAdsButton>();
    rewarded->_showAdButton = button;
    rewarded->_yourGameObject = offer;
    station = &scene.CreateObject("SellStation").AddComponent<game::SellStation>();
  }

  int Loads() const { return ads->CountCalls("Load Rewarded_Android"); }
  int Shows() const { return ads->CountCalls("Show Rewarded_Android"); }
  // Ready() and Shown() each need the button and the offer object to agree. They are not
  // opposites: with only one of the two switched on, both return false.
  bool Ready() const { return button->interactable && offer->IsActive(); }
  bool Shown() const { return !button->interactable && !offer->IsActive(); }

  // First frame, then the first periodic load and its answer: the offer is ready at 141 s.
  void RunToReady() {
    RunUntil(141.0);
    ASSERT_TRUE(Ready());
  }

  eng::Button* button = nullptr;
  eng::GameObject* offer = nullptr;
  game::RewardedAdsButton* rewarded = nullptr;
  game::SellStation* station = nullptr;
};

TEST_F(RewardedAdsButtonTest, NoAdCanBeShownDuringTheFirst140Seconds) {
  Frame();
  std::vector<std::string> texts;
  for (const auto& line : log.Lines()) texts.push_back(line.text);
  // The whole list is compared, so the order matters and any additional line in the first frame
  // fails the test.
  EXPECT_EQ(texts, (std::vector<std::string>{"RewardedAdsButton created", "Platform is Android",
                                             "Ad button disabled until ad is loaded"}));
  EXPECT_FALSE(button->interactable);

  RunUntil(139.875);
  EXPECT_EQ(log.Count("Ads initialization complete."), 1);
  // Initialisation has finished long before, yet it triggers no load; the first request waits for
  // the 140 s mark.
  EXPECT_EQ(Loads(), 0);
  EXPECT_FALSE(button->Click());
  // The click above is refused by the button itself. Calling ShowAd() directly gets past the
  // button, so the component has to check its state again, and it does so with a warning.
  rewarded->ShowAd();
  EXPECT_EQ(log.Count(LogLevel::Warning, "Attempted to show ad when button is not interactable"), 1);
  EXPECT_EQ(Shows(), 0);
  EXPECT_FALSE(offer->IsActive());

  RunUntil(140.0);
  EXPECT_EQ(Loads(), 1);
  EXPECT_EQ(log.Count("Loading Ad: Rewarded_Android"), 1);
  // The request has gone out, but the button stays off until the answer arrives.
  EXPECT_FALSE(button->interactable);
  RunUntil(141.0);
  EXPECT_EQ(log.Count("Ad Loaded: Rewarded_Android"), 1);
  EXPECT_EQ(log.Count("Ad is ready, button enabled"), 1);
  EXPECT_TRUE(Ready());
}

TEST_F(RewardedAdsButtonTest, AViewWatchedToTheEndStartsTheBonusAndTheOfferWaitsForTheNextLoad) {
  RunToReady();
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(log.Count("ShowAd called"), 1);
  // The click switches both off at once, before the service has reported that the view started.
  EXPECT_TRUE(Shown());
  EXPECT_EQ(ads->ShowingAdUnit(), "Rewarded_Android");
  Frame();
  EXPECT_EQ(log.Count("Ad Show Started - Ad Unit: Rewarded_Android"), 1);
  ads->ClickAd();
  Frame();
  EXPECT_EQ(log.Count("Ad Clicked - Ad Unit: Rewarded_Android"), 1);
  // Neither starting the view nor clicking on the ad earns the bonus; it depends on the completion
  // that follows.
  EXPECT_FALSE(station->IsBonusActive());

  Run(5.0);
  EXPECT_EQ(log.Count("Ad Show Complete - Ad Unit: Rewarded_Android, Completion State: Completed"), 1);
  EXPECT_EQ(log.Count("Rewarded ad completed - rewarding the player"), 1);
  EXPECT_TRUE(station->IsBonusActive());

  // Completion leaves the offer shown until the next periodic load answers.
  RunUntil(280.875);
  // The second request went out at 280 s and is still unanswered at 280.875 s, so the offer is
  // still off.
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Loads(), 2);
  RunUntil(281.0);
  EXPECT_TRUE(Ready());

  // Requests go on every 140 s whatever the offer's state.
  RunUntil(560.0);
  // Requests fall at 140, 280, 420 and 560 s, which makes four.
  EXPECT_EQ(Loads(), 4);
  EXPECT_EQ(Shows(), 1);
}

TEST_F(RewardedAdsButtonTest, ASkippedViewGrantsNothingAndTheButtonStaysOff) {
  RunToReady();
  button->Click();
  Run(2.0);
  // Two seconds in, the view is still running, so it ends as Skipped and not as Completed.
  ads->Skip();
  Frame();
  EXPECT_EQ(log.Count("Ad Show Complete - Ad Unit: Rewarded_Android, Completion State: Skipped"), 1);
  EXPECT_EQ(log.Count("Rewarded ad completed - rewarding the player"), 0);
  EXPECT_FALSE(station->IsBonusActive());
  RunUntil(280.875);
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(station->IsBonusActive());
}

TEST_F(RewardedAdsButtonTest, ACompletionForAnotherAdUnitOrOfUnknownOutcomeGrantsAndChangesNothing) {
  struct Case {
    const char* adUnit;
    eng::AdCompletion state;
    const char* line;
  };
  const Case cases[] = {
      {"Interstitial_Android", eng::AdCompletion::Completed,
       "Ad Show Complete - Ad Unit: Interstitial_Android, Completion State: Completed"},
      {"Rewarded_Android", eng::AdCompletion::Unknown,
       "Ad Show Complete - Ad Unit: Rewarded_Android, Completion State: Unknown"},
  };
  RunToReady();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The callback is called directly, without a view, so that the ad unit and the outcome can be
    // combined freely. Each case differs in just one of them from a completion that would earn the
    // reward.
    rewarded->OnAdShowComplete(c.adUnit, c.state);
    EXPECT_EQ(log.Count(c.line), 1);
    EXPECT_TRUE(Ready());
    EXPECT_FALSE(station->IsBonusActive());
  }
  EXPECT_EQ(log.Count("Rewarded ad completed - rewarding the player"), 0);

  // A load answer for another ad unit does not make the offer ready either.
  rewarded->OnAdShowComplete("Rewarded_Android", eng::AdCompletion::Skipped);
  // The button is switched off by hand so that only the load answer below could turn it on again.
  button->interactable = false;
  rewarded->OnAdLoaded("Banner_Android");
  EXPECT_EQ(log.Count("Ad Loaded: Banner_Android"), 1);
  EXPECT_FALSE(button->interactable);
}

TEST_F(RewardedAdsButtonTest, WatchingDuringARunningBonusNeitherExtendsNorRestartsIt) {
  RunUntil(100.0);
  station->ActivateBonus();  // ends at 220 s
  RunToReady();
  button->Click();
  Run(5.25);
  // The reward is handed out at about 146 s, while the bonus begun at 100 s is still running.
  EXPECT_EQ(log.Count("Rewarded ad completed - rewarding the player"), 1);
  RunUntil(219.75);
  EXPECT_TRUE(station->IsBonusActive());
  RunUntil(220.25);
  // A restart at about 146 s would keep the 120 s bonus going until about 266 s, so its end at 220
  // s rules out both restarting and extending.
  EXPECT_FALSE(station->IsBonusActive());
}

TEST_F(RewardedAdsButtonTest, ARewardWithNoSellStationIsLostAfterAWarning) {
  // The station is removed before the view, so the completion still counts as earned but finds
  // nothing to receive the bonus.
  scene.DestroyNow(station->Owner());
  RunToReady();
  button->Click();
  Run(5.25);
  EXPECT_EQ(log.Count("Rewarded ad completed - rewarding the player"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "SellStation script not found in the scene."), 1);
}

TEST_F(RewardedAdsButtonTest, AFailedLoadLeavesAReadyOfferReadyAndAFailedShowLeavesItOff) {
  RunToReady();
  // Set at 141 s, this strikes the second request at 280 s. The offer from the first load is still
  // unused and stays ready.
  ads->FailNextLoad(eng::AdError::NoFill, "no fill");
  RunUntil(281.0);
  EXPECT_EQ(log.Count(LogLevel::Error, "Failed to load ad Rewarded_Android: NoFill - no fill"), 1);
  EXPECT_TRUE(Ready());

  ads->FailNextShow(eng::AdError::Internal, "player broke");
  button->Click();
  Frame();
  EXPECT_EQ(log.Count(LogLevel::Error, "Failed to show ad Rewarded_Android: Internal - player broke"), 1);
  // The click had already switched the offer off, and the failed show does not bring it back.
  EXPECT_TRUE(Shown());
  Run(10.0);
  EXPECT_FALSE(station->IsBonusActive());
}

TEST_F(RewardedAdsButtonTest, AnotherLoadWhileReadyKeepsItReadyAndAClickShowsOnce) {
  RunToReady();
  RunUntil(281.0);
  // Logged once for each answer, at 141 s and 281 s.
  EXPECT_EQ(log.Count("Ad is ready, button enabled"), 2);
  EXPECT_TRUE(Ready());
  button->Click();
  EXPECT_EQ(log.Count("ShowAd called"), 1);
  // If the second load had attached the click action again, the second call would find the button
  // already off and log a warning.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
  EXPECT_EQ(Shows(), 1);
}

TEST_F(RewardedAdsButtonTest, AMissingAdUnitIsReportedAndNeverRequested) {
  // The fixture has not stepped the scene yet, so the id is already empty in the component's first
  // frame.
  rewarded->_androidAdUnitId.clear();
  RunUntil(140.0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Unsupported platform"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Ad Unit ID is null, cannot load ad"), 1);
  // Requests are recorded as "Load " followed by the ad unit, so one with an empty id would read
  // exactly like this.
  EXPECT_EQ(ads->CountCalls("Load "), 0);
}

TEST_F(RewardedAdsButtonTest, DestroyingTheOfferCleansUpTheButtonAndDropsPendingAnswers) {
  RunToReady();
  // At 280.5 s the second request, sent at 280 s, has not been answered yet.
  RunUntil(140.5 + 140.0);  // the second load is on its way
  scene.DestroyNow(rewarded->Owner());
  EXPECT_EQ(log.Count("Cleaned up button listeners"), 1);
  Run(2.0);
  // Still the one line from the first load: the answer that was due after the destruction is
  // dropped.
  EXPECT_EQ(log.Count("Ad Loaded: Rewarded_Android"), 1);
  // The button stays interactable and accepts the press, but the component's action is no longer
  // attached to it.
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(log.Count("ShowAd called"), 0);
}

}  // namespace
