#include "app/frontend/PointerRouter.h"
#include "app/core/GameSession.h"

#include "engine/ads/TestAdService.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiLayout.h"
#include "game/effects/RotatingObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using eng::Vec2;

const Vec2 kScreen{1280, 720};

// A screen with one 100 x 100 button at the top left and a joystick.
class PointerRouterTest : public testing::Test {
protected:
  void SetUp() override {
    auto& hud = scene.CreateObject("Hud");
    hud.AddComponent<eng::Canvas>();
    auto& b = scene.CreateObject("Button", &hud);
    auto& r = b.AddComponent<eng::Rect>();
    r.anchor = r.pivot = {0, 0};
    r.size = {100, 100};
    button = &b.AddComponent<eng::Button>();
    button->AddListener([this] { ++clicks; });
    stick = &scene.CreateObject("Stick").AddComponent<eng::Joystick>();
  }
  void ShowAd() {
    eng::TestAdSettings settings;
    settings.endsByItself = false;
    ads = std::make_shared<eng::TestAdService>(settings);
    scene.SetAdService(ads);
    ads->Initialize("game", true, nullptr);
    ads->Update(1.0f);
    ads->Load("Rewarded", nullptr);
    ads->Update(2.0f);
    ads->Show("Rewarded", &listener);
    ads->Update(0.0f);
  }

  struct Listener : eng::AdShowListener {
    void OnAdShowFailed(const std::string&, eng::AdError, const std::string&) override {}
    void OnAdShowStarted(const std::string&) override {}
    void OnAdClicked(const std::string&) override { ++clicked; }
    void OnAdShowComplete(const std::string&, eng::AdCompletion state) override { ended.push_back(state); }
    int clicked = 0;
    std::vector<eng::AdCompletion> ended;
  };

  eng::Scene scene;
  app::PointerRouter router;
  eng::Button* button = nullptr;
  eng::Joystick* stick = nullptr;
  int clicks = 0;
  std::shared_ptr<eng::TestAdService> ads;
  Listener listener;
};

TEST_F(PointerRouterTest, ATapOnAButtonClicksItOnceWhenLiftedOverIt) {
  router.Down(scene, 1, {50, 50}, kScreen);
  EXPECT_EQ(router.Pressed(), button);
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_EQ(clicks, 0);
  router.Up(scene, 1, {60, 40}, kScreen);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(router.Pressed(), nullptr);

  router.Down(scene, 1, {50, 50}, kScreen);
  router.Up(scene, 1, {400, 400}, kScreen);  // slid off: no click
  EXPECT_EQ(clicks, 1);

  button->interactable = false;  // still in the way of the joystick, but does nothing
  router.Down(scene, 1, {50, 50}, kScreen);
  EXPECT_FALSE(stick->IsHeld());
  router.Up(scene, 1, {50, 50}, kScreen);
  EXPECT_EQ(clicks, 1);
}

// A drag that starts on a button (a thumb going for the stick) presses nothing, even when
// it comes back over the button; a finger that trembles a little still taps. The slop is
// in reference pixels: twice the pixels on a screen twice as dense.
TEST_F(PointerRouterTest, ADragThatStartsOnAButtonDoesNotPressIt) {
  const struct {
    Vec2 screen;
    float slide;
    int clicks;
  } cases[] = {{kScreen, 10.0f, 1}, {kScreen, 30.0f, 0}, {2.0f * kScreen, 30.0f, 1}, {2.0f * kScreen, 40.0f, 0}};
  for (const auto& c : cases) {
    clicks = 0;
    const Vec2 at = Vec2(50.0f) * (c.screen.x / kScreen.x);
    router.Down(scene, 1, at, c.screen);
    router.Move(scene, 1, at + Vec2(c.slide, 0.0f), c.screen);
    EXPECT_EQ(router.Pressed() != nullptr, c.clicks == 1) << c.slide;
    router.Move(scene, 1, at, c.screen);
    router.Up(scene, 1, at, c.screen);
    EXPECT_EQ(clicks, c.clicks) << c.screen.x << " wide, slid " << c.slide;
  }
}

// A thumb that comes down on a button over the floor (the x2 offer where the right thumb
// steers) and slides steers from there; a tap still presses it. A drag from a button on a
// panel, or while another finger steers, steers nothing.
TEST_F(PointerRouterTest, ADragThatStartsOnAButtonOverTheFloorSteers) {
  router.Down(scene, 1, {50, 50}, kScreen);
  router.Move(scene, 1, {50 + stick->radius, 50}, kScreen);
  EXPECT_TRUE(stick->IsHeld());
  EXPECT_EQ(stick->BasePosition(), Vec2(50, 50));
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);
  EXPECT_EQ(router.Pressed(), nullptr);
  router.Up(scene, 1, {50, 50}, kScreen);
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_EQ(clicks, 0);

  router.Down(scene, 2, {600, 400}, kScreen);  // another finger steers already
  router.Down(scene, 3, {50, 50}, kScreen);
  router.Move(scene, 3, {50, 50 + stick->radius}, kScreen);
  EXPECT_EQ(stick->BasePosition(), Vec2(600, 400));
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
  router.Up(scene, 3, {50, 50}, kScreen);
  router.Up(scene, 2, {600, 400}, kScreen);

  auto& panel = scene.CreateObject("Panel", scene.FindPath("Hud"));
  auto& r = panel.AddComponent<eng::Rect>();
  r.anchor = r.pivot = {0, 0};
  r.size = {300, 300};
  panel.AddComponent<eng::Image>();
  scene.FindPath("Hud/Button")->transform.SetParent(&panel);
  router.Down(scene, 4, {50, 50}, kScreen);
  router.Move(scene, 4, {50 + stick->radius, 50}, kScreen);
  EXPECT_FALSE(stick->IsHeld()) << "a panel's button";
  router.Up(scene, 4, {50, 50}, kScreen);
  EXPECT_EQ(clicks, 0);
}

// In the restaurant itself: the x2 offer sits where a right thumb steers, and a thumb that
// comes down on it and slides for 0.8 s walks the cook.
TEST(PointerRouterLevel, ADragThatStartsOnTheAdOfferWalksTheCook) {
  TempFolder folder;
  app::SessionOptions options;
  options.dataDir = folder.Path();
  options.fresh = true;
  options.seed = 1;
  app::GameSession session;
  std::string error;
  ASSERT_TRUE(session.Open(options, error)) << error;
  eng::Scene& scene = session.Scene();
  scene.GetInput().screenSize = kScreen;
  scene.Step(1.0f / 60.0f);
  eng::GameObject* offer = scene.FindPath("HUD/AdOffer");
  ASSERT_NE(offer, nullptr);
  offer->SetActive(true);
  Vec2 at{0.0f};
  for (const eng::Canvas* canvas : eng::RootCanvases(scene, false))
    eng::VisitCanvas(canvas->Owner(), eng::SafeScreenFrame(scene, kScreen),
                        [&](const eng::GameObject& o, const eng::UiFrame& f) {
                          if (&o == offer) at = 0.5f * (f.Min() + f.Max());
                        });
  ASSERT_GT(at.x, 0.5f * kScreen.x) << "the offer is on the right";
  const std::vector<eng::GameObject*> players = scene.FindWithTag("Player");
  ASSERT_EQ(players.size(), 1u);
  const eng::Vec3 from = players[0]->transform.Position();
  app::PointerRouter router;
  router.Down(scene, 1, at, kScreen);
  for (int frame = 1; frame <= 48; ++frame) {
    router.Move(scene, 1, at - Vec2(std::min(frame, 10) * 12.0f, 0.0f), kScreen);
    scene.Step(1.0f / 60.0f);
  }
  router.Up(scene, 1, at, kScreen);
  const eng::Vec3 moved = players[0]->transform.Position() - from;
  EXPECT_GT(glm::length(eng::Vec2(moved.x, moved.z)), 2.0f) << "the cook walked " << glm::length(eng::Vec2(moved.x, moved.z));
}

TEST_F(PointerRouterTest, OneFingerSteersTheJoystickAndEveryTouchReachesTheScene) {
  router.Down(scene, 1, {600, 400}, kScreen);
  ASSERT_TRUE(stick->IsHeld());
  EXPECT_EQ(stick->BasePosition(), Vec2(600, 400));
  router.Move(scene, 1, {600 + stick->radius, 400}, kScreen);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);

  router.Down(scene, 2, {900, 300}, kScreen);  // a second finger does not take over
  router.Move(scene, 2, {900, 100}, kScreen);
  EXPECT_EQ(stick->BasePosition(), Vec2(600, 400));
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);
  EXPECT_EQ(scene.GetInput().TouchCount(), 2);

  router.Up(scene, 1, {700, 400}, kScreen);
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
  router.Down(scene, 3, {40, 40}, kScreen);  // taps on buttons are touches too
  EXPECT_EQ(scene.GetInput().TouchCount(), 3);
}

TEST_F(PointerRouterTest, TheJoystickReachesAsFarOnADenseScreen) {
  const Vec2 phone(1080, 2400);  // 1.5 screen pixels per reference pixel
  router.Down(scene, 1, {540, 1800}, phone);
  router.Move(scene, 1, {540, 1800 - 0.5f * 1.5f * stick->radius}, phone);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-5f);
  EXPECT_EQ(scene.GetInput().GetTouch(0).position, Vec2(540, 1800 - 0.75f * stick->radius));  // touches stay in pixels
}

TEST_F(PointerRouterTest, ATapOnTheFigureReachesItWithoutShowingTheJoystick) {
  // A camera at the origin looking along +Z, a tappable figure straight ahead and a plain
  // box beside it.
  auto& eye = scene.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.AddComponent<eng::Camera>();
  auto place = [&](const char* name, eng::Vec3 at) -> eng::GameObject& {
    auto& o = scene.CreateObject(name);
    o.transform.SetPosition(at);
    auto& c = o.AddComponent<eng::Collider>();
    c.shape = "box";
    c.size = {1, 1, 1};
    return o;
  };
  place("Figure", {0, 0, 10}).AddComponent<game::RotatingObject>();
  place("Box", {3, 0, 10});
  scene.Step(0.0f);
  scene.GetInput().screenSize = kScreen;

  eng::Vec2 figure, box;
  ASSERT_TRUE(eye.GetComponent<eng::Camera>()->WorldToScreen({0, 0, 10}, kScreen, figure));
  ASSERT_TRUE(eye.GetComponent<eng::Camera>()->WorldToScreen({3, 0, 10}, kScreen, box));
  router.Down(scene, 1, figure, kScreen);
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_EQ(scene.GetInput().TouchCount(), 1) << "the figure sees the tap";
  router.Up(scene, 1, figure, kScreen);
  router.Down(scene, 2, box, kScreen);
  EXPECT_TRUE(stick->IsHeld()) << "anything else in the world steers";
  router.Up(scene, 2, box, kScreen);
}

TEST_F(PointerRouterTest, APressOnAPanelOfTheInterfaceDoesNotSteer) {
  auto& panel = scene.CreateObject("Panel", scene.FindPath("Hud"));
  auto& r = panel.AddComponent<eng::Rect>();
  r.anchor = r.pivot = {0.5f, 0.5f};
  r.size = {400, 300};
  panel.AddComponent<eng::Image>();
  router.Down(scene, 1, {640, 360}, kScreen);
  EXPECT_FALSE(stick->IsHeld());
  router.Up(scene, 1, {640, 360}, kScreen);
  panel.SetActive(false);  // closed, the floor behind it steers again
  router.Down(scene, 1, {640, 360}, kScreen);
  EXPECT_TRUE(stick->IsHeld());
}

TEST_F(PointerRouterTest, CancelLetsGoWithoutClicking) {
  router.Down(scene, 1, {600, 400}, kScreen);
  router.Down(scene, 2, {50, 50}, kScreen);
  router.Cancel(scene);
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_EQ(router.Pressed(), nullptr);
  router.Up(scene, 2, {50, 50}, kScreen);
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRouterTest, TheTestAdTakesEveryTapWhileItIsOnScreen) {
  ShowAd();
  ASSERT_TRUE(ads->IsShowing());
  router.Down(scene, 1, {50, 50}, kScreen);  // the game's button lies under the ad
  router.Up(scene, 1, {50, 50}, kScreen);
  router.Down(scene, 2, {640, 600}, kScreen);
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_EQ(scene.GetInput().TouchCount(), 0);
  router.Up(scene, 2, {640, 600}, kScreen);
  EXPECT_EQ(clicks, 0);

  // Close only counts once the ad has run its length; Skip works at once, until then.
  const eng::AdOverlay overlay = eng::AdOverlay::For(scene, kScreen);
  const Vec2 close = (overlay.close.Min() + overlay.close.Max()) * 0.5f;
  const Vec2 skip = (overlay.skip.Min() + overlay.skip.Max()) * 0.5f;
  router.Down(scene, 1, close, kScreen);
  router.Up(scene, 1, close, kScreen);
  ads->Update(0.0f);
  EXPECT_TRUE(ads->IsShowing());
  ads->Update(ads->Settings().showSeconds);
  router.Down(scene, 1, close, kScreen);
  router.Up(scene, 1, close, kScreen);
  ads->Update(0.0f);
  EXPECT_FALSE(ads->IsShowing());
  ASSERT_EQ(listener.ended.size(), 1u);
  EXPECT_EQ(listener.ended[0], eng::AdCompletion::Completed);

  ads->Load("Rewarded", nullptr);
  ads->Update(2.0f);
  ads->Show("Rewarded", &listener);
  router.Down(scene, 1, skip, kScreen);
  router.Up(scene, 1, skip, kScreen);
  ads->Update(0.0f);
  ASSERT_EQ(listener.ended.size(), 2u);
  EXPECT_EQ(listener.ended[1], eng::AdCompletion::Skipped);

  // Once it has run its length there is nothing left to skip: a tap where Skip was does
  // not throw the watched ad (and a rewarded ad's reward) away, and Close ends it watched.
  ads->Load("Rewarded", nullptr);
  ads->Update(2.0f);
  ads->Show("Rewarded", &listener);
  ads->Update(ads->Settings().showSeconds);
  router.Down(scene, 1, skip, kScreen);
  router.Up(scene, 1, skip, kScreen);
  ads->Update(0.0f);
  EXPECT_TRUE(ads->IsShowing());
  router.Down(scene, 1, close, kScreen);
  router.Up(scene, 1, close, kScreen);
  ads->Update(0.0f);
  ASSERT_EQ(listener.ended.size(), 3u);
  EXPECT_EQ(listener.ended[2], eng::AdCompletion::Completed);

  router.Down(scene, 1, {50, 50}, kScreen);  // the ad is gone: the game's button works again
  router.Up(scene, 1, {50, 50}, kScreen);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
