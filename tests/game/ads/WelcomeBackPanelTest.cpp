// The welcome-back panel: shown only when the restaurant earned something while the game
// was closed; Collect credits the amount once; the ×2 comes on once its ad has loaded and
// doubles the amount only for an ad watched to the end.
#include "game/ads/WelcomeBackPanel.h"

#include "AdTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsInitializer.h"
#include "game/money/MoneyManager.h"
#include "game/service/AwayEarnings.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kSavedAt = 1'798'000'000;

class WelcomeBackPanelTest : public AdTestScene {
protected:
  // The restaurant earned 1234 coins an hour, and the game was closed for `away` seconds.
  void Open(int64_t away, int ratePerHour = 1234) {
    scene.CreateObject("AdsService").AddComponent<game::AdsInitializer>()._androidGameId = "5555555";
    eng::GameObject& hud = scene.CreateObject("Wallet");
    wallet = &hud.AddComponent<game::MoneyManager>();
    wallet->moneyText = &hud.AddComponent<eng::Text>();
    wallet->playerMoney = 100;
    eng::GameObject& root = scene.CreateObject("WelcomeBack");
    earnings = &root.AddComponent<game::AwayEarnings>();
    earnings->SetStartTime(kSavedAt + away);
    earnings->RestoreSavedAt(kSavedAt);
    earnings->RestoreRatePerHour(ratePerHour);
    panel = &scene.CreateObject("Panel", &root);
    panel->SetActive(false);
    welcome = &root.AddComponent<game::WelcomeBackPanel>();
    welcome->earnings = earnings;
    welcome->panel = panel;
    welcome->amountText = &scene.CreateObject("Amount", panel).AddComponent<eng::Text>();
    welcome->awayText = &scene.CreateObject("Away", panel).AddComponent<eng::Text>();
    collect = &scene.CreateObject("Collect", panel).AddComponent<eng::Button>();
    collect->AddListener([this] { welcome->Collect(); });
    doubled = &scene.CreateObject("Double", panel).AddComponent<eng::Button>();
    doubled->AddListener([this] { welcome->DoubleWithAd(); });
    welcome->doubleButton = doubled;
    Frame();
  }
  int Loads() const { return ads->CountCalls("Load WelcomeBack_Android"); }
  int Shows() const { return ads->CountCalls("Show WelcomeBack_Android"); }

  game::MoneyManager* wallet = nullptr;
  game::AwayEarnings* earnings = nullptr;
  game::WelcomeBackPanel* welcome = nullptr;
  eng::GameObject* panel = nullptr;
  eng::Button* collect = nullptr;
  eng::Button* doubled = nullptr;
};

TEST_F(WelcomeBackPanelTest, NothingEarnedShowsNothingAndAsksForNoAd) {
  Open(59);
  EXPECT_FALSE(panel->IsActive());
  Run(3.0);
  EXPECT_EQ(Loads(), 0);
  EXPECT_EQ(wallet->playerMoney, 100);
}

TEST_F(WelcomeBackPanelTest, ShowsTheAmountAndTheTimeAwayAndCollectCreditsItOnce) {
  Open(3600 + 25 * 60);
  ASSERT_TRUE(panel->IsActive());
  EXPECT_EQ(welcome->amountText->text, "+1.7K");  // 1234 an hour for 1 h 25 min: 1748
  EXPECT_EQ(welcome->awayText->text, "Your staff served customers for 1 h 25 min");
  EXPECT_TRUE(collect->Click());
  EXPECT_EQ(wallet->playerMoney, 100 + 1748);
  EXPECT_FALSE(panel->IsActive());
  EXPECT_FALSE(collect->Click()) << "the panel has closed";
  welcome->Collect();
  EXPECT_EQ(wallet->playerMoney, 100 + 1748) << "credited once";
}

TEST_F(WelcomeBackPanelTest, TheDoubleComesOnOnceItsAdHasLoadedAndDoublesAWatchedAd) {
  Open(2 * 3600);
  EXPECT_FALSE(doubled->Click()) << "no ad loaded yet";
  Run(0.5);  // the ad service is ready
  EXPECT_EQ(Loads(), 1);
  EXPECT_FALSE(doubled->interactable);
  Run(1.0);
  ASSERT_TRUE(doubled->interactable);
  EXPECT_TRUE(doubled->Click());
  EXPECT_EQ(Shows(), 1);
  EXPECT_FALSE(doubled->interactable);
  Run(4.0);
  EXPECT_EQ(wallet->playerMoney, 100) << "nothing before the ad has ended";
  EXPECT_TRUE(panel->IsActive());
  Run(1.5);  // the test ad ends, watched to the end
  EXPECT_EQ(wallet->playerMoney, 100 + 2 * 2468);
  EXPECT_FALSE(panel->IsActive());
}

// An ad not watched to the end, or one that fails, doubles nothing; Collect still takes the
// amount once, and a watched ad that ends after it adds nothing more.
enum class AdEnd { Skipped, Failed, CollectedWhileItPlays };

class WelcomeBackAdTest : public WelcomeBackPanelTest, public ::testing::WithParamInterface<AdEnd> {};

TEST_P(WelcomeBackAdTest, DoublesNothingAndCollectStillTakesTheAmountOnce) {
  Open(2 * 3600);
  Run(1.5);
  if (GetParam() == AdEnd::Failed) ads->FailNextShow(eng::AdError::Internal, "no fill");
  ASSERT_TRUE(doubled->Click());
  Run(0.5);
  if (GetParam() == AdEnd::Skipped) ads->Skip();
  if (GetParam() == AdEnd::CollectedWhileItPlays) {
    EXPECT_TRUE(collect->Click());
    ads->Close();
  }
  Run(0.5);
  EXPECT_FALSE(doubled->interactable);
  if (GetParam() != AdEnd::CollectedWhileItPlays) {
    EXPECT_EQ(wallet->playerMoney, 100);
    EXPECT_TRUE(panel->IsActive());
    EXPECT_TRUE(collect->Click());
  }
  EXPECT_EQ(wallet->playerMoney, 100 + 2468);
  EXPECT_FALSE(panel->IsActive());
}

INSTANTIATE_TEST_SUITE_P(Ends, WelcomeBackAdTest,
                         ::testing::Values(AdEnd::Skipped, AdEnd::Failed, AdEnd::CollectedWhileItPlays));

TEST(WelcomeBackPanelText, SaysTheTimeAwayInHoursAndMinutes) {
  EXPECT_EQ(game::WelcomeBackPanel::AwayTime(60), "1 min");
  EXPECT_EQ(game::WelcomeBackPanel::AwayTime(59 * 60 + 59), "59 min");
  EXPECT_EQ(game::WelcomeBackPanel::AwayTime(3600), "1 h");
  EXPECT_EQ(game::WelcomeBackPanel::AwayTime(2 * 3600), "2 h");
  EXPECT_EQ(game::WelcomeBackPanel::AwayTime(3600 + 61), "1 h 1 min");
}

}  // namespace
