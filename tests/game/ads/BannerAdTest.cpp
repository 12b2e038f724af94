/*
 * Drives a banner component through its three buttons against a fake ad service, then checks the
 * buttons' interactable flags, the calls the service recorded and the log. The fixture tests call
 * Start() first, because the service needs simulated time to initialise. A load is answered later
 * still, so a click on the load button is followed by Run() before its result is checked. The last
 * test builds the same arrangement from scene text and steps the service and the scene by hand.
 */
#include "game/ads/BannerAd.h"

#include "AdTestScene.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Button.h"
#include "game/GameComponents.h"
#include "game/ads/AdsInitializer.h"

#include <gtest/gtest.h>

namespace {

using eng::BannerPosition;

class BannerAdTest : public AdTestScene {
protected:
  BannerAdTest() {
    scene.CreateObject("AdsService").AddComponent<game::AdsInitializer>()._androidGameId = "5555555";
    load = &scene.CreateObject("LoadBanner").AddComponent<eng::Button>();
    show = &scene.CreateObject("ShowBanner").AddComponent<eng::Button>();
    hide = &scene.CreateObject("HideBanner").AddComponent<eng::Button>();
    // The load button starts off so that finding it on after Start() proves the component enabled
    // it. The other two keep their default, which is on, so finding them off is the component's
    // doing as well.
    load->interactable = false;
    banner = &scene.CreateObject("Banner").AddComponent<game::BannerAd>();
    banner->_loadBannerButton = load;
    banner->_showBannerButton = show;
    banner->_hideBannerButton = hide;
  }

  // The first frame, and past the service's initialisation.
  void Start() { Run(1.0); }

  eng::Button* load = nullptr;
  eng::Button* show = nullptr;
  eng::Button* hide = nullptr;
  game::BannerAd* banner = nullptr;
};

TEST_F(BannerAdTest, OnlyTheLoadButtonWorksUntilABannerHasLoaded) {
  banner->_bannerPosition = BannerPosition::TopRight;
  Start();
  EXPECT_TRUE(load->interactable);
  EXPECT_FALSE(show->interactable);
  EXPECT_FALSE(hide->interactable);
  EXPECT_EQ(ads->GetBannerPosition(), BannerPosition::TopRight);
  // Click() returns whether the press was accepted, so a button that is not interactable answers
  // false.
  EXPECT_FALSE(show->Click());

  EXPECT_TRUE(load->Click());
  // The request is recorded during the click itself; the buttons change only once the answer has
  // arrived in the run below.
  EXPECT_EQ(ads->CountCalls("LoadBanner Banner_Android"), 1);
  Run(1.0);
  EXPECT_EQ(log.Count("Banner loaded"), 1);
  EXPECT_TRUE(show->interactable);
  EXPECT_TRUE(hide->interactable);
}

TEST_F(BannerAdTest, HidingKeepsTheBannerLoadedAndShowingAgainNeedsNoNewLoad) {
  Start();
  load->Click();
  Run(1.0);
  show->Click();
  EXPECT_TRUE(ads->IsBannerVisible());
  hide->Click();
  EXPECT_FALSE(ads->IsBannerVisible());
  Frame();
  EXPECT_TRUE(show->interactable);
  EXPECT_TRUE(hide->interactable);
  EXPECT_TRUE(show->Click());
  EXPECT_TRUE(ads->IsBannerVisible());
  // The counts cover the whole test: one load has served two shows, so hiding did not discard the
  // loaded banner.
  EXPECT_EQ(ads->CountCalls("LoadBanner Banner_Android"), 1);
  EXPECT_EQ(ads->CountCalls("ShowBanner Banner_Android"), 2);

  // A second load does not put the show action on its button twice.
  load->Click();
  Run(1.0);
  show->Click();
  // One more than the 2 counted before; a show action attached again by the second load would make
  // it 4.
  EXPECT_EQ(ads->CountCalls("ShowBanner Banner_Android"), 3);
}

TEST_F(BannerAdTest, ALoadErrorIsLoggedAndLeavesTheButtonsAsTheyAre) {
  Start();
  // Must come before the click, since it applies to the next load request.
  ads->FailNextBannerLoad("no banner today");
  load->Click();
  Run(1.0);
  // The failure is logged at information level, and the checks below find the buttons just as
  // Start() left them.
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Banner Error: no banner today"), 1);
  EXPECT_TRUE(load->interactable);
  EXPECT_FALSE(show->interactable);
  EXPECT_FALSE(hide->interactable);
}

TEST_F(BannerAdTest, DestroyingTheBannerTakesItsActionsOffAllThreeButtons) {
  Start();
  load->Click();
  Run(1.0);
  // The buttons live on objects of their own and outlast the banner, so they can still be clicked
  // afterwards.
  scene.DestroyNow(banner->Owner());
  load->Click();
  show->Click();
  hide->Click();
  Run(1.0);
  // This one load dates from before the destruction; the later click added none.
  EXPECT_EQ(ads->CountCalls("LoadBanner Banner_Android"), 1);
  EXPECT_EQ(ads->CountCalls("ShowBanner Banner_Android"), 0);
  EXPECT_EQ(ads->CountCalls("HideBanner"), 0);
}

TEST(BannerAdSceneFile, PositionAndButtonActionsComeFromTheScene) {
  game::RegisterGameComponents();
  eng::LogCapture log;
  eng::Scene scene;
  auto ads = std::make_shared<eng::TestAdService>();
  scene.SetAdService(ads);
  const char* text = R"({
    "objects": [
      { "name": "Ads", "components": [
          { "type": "AdsInitializer", "_androidGameId": "5555555", "_testMode": false },
          { "type": "BannerAd", "_loadBannerButton": "Load", "_showBannerButton": "Show",
            "_hideBannerButton": "Hide", "_bannerPosition": "TopLeft" } ] },
      { "name": "Load", "components": [ { "type": "Button" } ] },
      { "name": "Show", "components": [ { "type": "Button", "onClick": ["Ads#BannerAd.ShowBannerAd"] } ] },
      { "name": "Hide", "components": [ { "type": "Button" } ] }
    ] })";
  std::string error;
  ASSERT_TRUE(eng::SceneLoader::LoadText(scene, text, "banner.json", error)) << error;
  // Four steps of 0.25 s make one second, enough for initialisation. In each step the service is
  // updated before the scene.
  for (int i = 0; i < 4; ++i) {
    ads->Update(0.25f);
    scene.Step(0.25f);
  }
  EXPECT_EQ(ads->GameId(), "5555555");
  EXPECT_FALSE(ads->TestMode());
  EXPECT_EQ(ads->GetBannerPosition(), BannerPosition::TopLeft);
  scene.FindPath("Load")->GetComponent<eng::Button>()->Click();
  for (int i = 0; i < 4; ++i) {
    ads->Update(0.25f);
    scene.Step(0.25f);
  }
  // The scene's own action and the one attached on load both run.
  scene.FindPath("Show")->GetComponent<eng::Button>()->Click();
  // A single click gives two shows: one from the onClick entry in the scene text, one from the
  // action the component attached after loading.
  EXPECT_EQ(ads->CountCalls("ShowBanner Banner_Android"), 2);

  eng::Scene other;
  const std::string bad = R"({ "objects": [ { "name": "Ads", "components": [
      { "type": "BannerAd", "_bannerPosition": "Middle" } ] } ] })";
  // An unknown position makes the whole load fail instead of falling back to a default, and the
  // message quotes the offending value.
  EXPECT_FALSE(eng::SceneLoader::LoadText(other, bad, "bad.json", error));
  EXPECT_NE(error.find("unknown banner position 'Middle'"), std::string::npos) << error;
}

}  // namespace
