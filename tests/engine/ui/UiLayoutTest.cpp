/*
 * Checks where interface elements land on the screen and which button a point hits. Frames are
 * worked out from the outside in: ScreenFrame gives the root frame, and ChildFrame derives an
 * object's frame from the frame of its parent, so the parent's has to be computed first. The hit
 * tests build canvases and buttons in a scene and ask ButtonAt for the button under a point. Apart
 * from the portrait check, the screen is 1280 x 720, where scale 1 lets the expected numbers be
 * read straight from anchors, positions and sizes; y grows downwards.
 */
#include "engine/ui/UiLayout.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;

// One element placed directly on the screen and the corners it should get. The name becomes part
// of the test's name, so it may hold only letters, digits and underscores, and must be unique in
// the list.
struct PlaceCase {
  const char* name;
  Vec2 anchor, pivot, position, size, scale;
  Vec2 min, max;  // in screen pixels, screen 1280 x 720 (one reference pixel each)
};

class ChildFrameTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(ChildFrameTest, PlacesByAnchorPivotAndScale) {
  const PlaceCase& c = GetParam();
  eng::Scene scene;
  auto& o = scene.CreateObject("Element");
  auto& rect = o.AddComponent<eng::Rect>();
  rect.anchor = c.anchor;
  rect.pivot = c.pivot;
  rect.anchoredPosition = c.position;
  rect.size = c.size;
  o.transform.SetLocalScale({c.scale.x, c.scale.y, 1.0f});
  const eng::UiFrame f = eng::ChildFrame(eng::ScreenFrame({1280, 720}), o);
  EXPECT_NEAR(f.Min().x, c.min.x, 1e-3f);
  EXPECT_NEAR(f.Min().y, c.min.y, 1e-3f);
  EXPECT_NEAR(f.Max().x, c.max.x, 1e-3f);
  EXPECT_NEAR(f.Max().y, c.max.y, 1e-3f);
}

// The expected minimum is anchor x screen + position - pivot x size x scale. BottomRightInward:
// 1280 - 10 - 100 = 1170 across and 720 - 10 - 50 = 660 down. ScaledAboutPivot: 100 x 100 scaled
// by 2 and 0.5 is 200 x 50, so a centre pivot gives 640 - 100 = 540 and 360 - 25 = 335.
INSTANTIATE_TEST_SUITE_P(
    Rects, ChildFrameTest,
    testing::Values(PlaceCase{"TopLeft", {0, 0}, {0, 0}, {20, 30}, {100, 50}, {1, 1}, {20, 30}, {120, 80}},
                    PlaceCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, {590, 335}, {690, 385}},
                    PlaceCase{"BottomRightInward", {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {1170, 660}, {1270, 710}},
                    PlaceCase{"DownIsPositive", {0.5f, 0}, {0.5f, 0}, {0, 40}, {200, 20}, {1, 1}, {540, 40}, {740, 60}},
                    PlaceCase{"ScaledAboutPivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {2, 0.5f}, {540, 335}, {740, 385}}),
    [](const testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.name); });

// The shorter side counts as 720 reference pixels whichever way the screen is held: 1080 / 720 =
// 1.5. The portrait frame is therefore 720 x 1280 in reference pixels, while its corners stay in
// screen pixels: 1280 x 1.5 = 1920.
TEST(UiLayout, ReferencePixelsFollowTheShortSide) {
  EXPECT_FLOAT_EQ(eng::HudScale({1280, 720}), 1.0f);
  EXPECT_FLOAT_EQ(eng::HudScale({1080, 1920}), 1.5f);
  const eng::UiFrame portrait = eng::ScreenFrame({1080, 1920});
  EXPECT_FLOAT_EQ(portrait.size.x, 720.0f);
  EXPECT_FLOAT_EQ(portrait.size.y, 1280.0f);
  EXPECT_FLOAT_EQ(portrait.Max().y, 1920.0f);
}

TEST(UiLayout, ChildrenFollowAScaledParent) {
  eng::Scene scene;
  auto& panel = scene.CreateObject("Panel");
  auto& pr = panel.AddComponent<eng::Rect>();
  pr.anchor = pr.pivot = {0, 0};
  pr.size = {200, 100};
  panel.transform.SetLocalScale({2, 2, 1});
  auto& child = scene.CreateObject("Child", &panel);
  auto& cr = child.AddComponent<eng::Rect>();
  cr.anchor = cr.pivot = {1, 1};
  cr.size = {10, 10};
  auto& plain = scene.CreateObject("Plain", &child);  // no Rect: the parent's rectangle
  const eng::UiFrame screen = eng::ScreenFrame({1280, 720});
  const eng::UiFrame p = eng::ChildFrame(screen, panel);
  const eng::UiFrame c = eng::ChildFrame(p, child);
  const eng::UiFrame n = eng::ChildFrame(c, plain);
  // The panel covers 200 x 100 at scale 2, so its far corner is at (400, 200). The child sits in
  // that corner and inherits the scale: its 10 x 10 become 20 x 20, from (380, 180).
  EXPECT_EQ(c.Min(), Vec2(380, 180));
  EXPECT_EQ(c.Max(), Vec2(400, 200));
  EXPECT_EQ(n.Min(), c.Min());
  EXPECT_EQ(n.Max(), c.Max());
}

class ButtonAtTest : public testing::Test {
protected:
  // Anchor and pivot are both the top left corner, so `position` and `size` give the button's
  // rectangle directly, counted from the corner of its canvas.
  eng::Button& AddButton(eng::GameObject& canvas, const char* name, Vec2 position, Vec2 size) {
    auto& o = scene.CreateObject(name, &canvas);
    auto& r = o.AddComponent<eng::Rect>();
    r.anchor = r.pivot = {0, 0};
    r.anchoredPosition = position;
    r.size = size;
    return o.AddComponent<eng::Button>();
  }
  eng::GameObject& AddCanvas(const char* name, int order, bool world = false) {
    auto& o = scene.CreateObject(name);
    auto& c = o.AddComponent<eng::Canvas>();
    c.sortOrder = order;
    c.worldSpace = world;
    return o;
  }
  // Lays the scene out afresh from the size passed in, so a test can switch objects off or set the
  // safe area between two calls.
  eng::Button* At(Vec2 p) { return eng::ButtonAt(scene, {1280, 720}, p); }
  eng::Scene scene;
};

TEST_F(ButtonAtTest, FindsTheTopmostButtonUnderThePoint) {
  auto& hud = AddCanvas("Hud", 0);
  auto& below = AddButton(hud, "Below", {0, 0}, {200, 200});
  auto& above = AddButton(hud, "Above", {100, 100}, {200, 200});
  EXPECT_EQ(At({50, 50}), &below);
  EXPECT_EQ(At({150, 150}), &above);  // drawn later, so on top
  EXPECT_EQ(At({500, 500}), nullptr);
}

TEST_F(ButtonAtTest, HigherSortOrderWinsAndHiddenOrWorldButtonsDoNot) {
  // The front canvas is created first, so creation order alone would put the back one on top; the
  // sort order has to decide.
  auto& front = AddCanvas("Front", 5);
  auto& back = AddCanvas("Back", 0);
  auto& frontButton = AddButton(front, "F", {0, 0}, {100, 100});
  AddButton(back, "B", {0, 0}, {100, 100});
  EXPECT_EQ(At({10, 10}), &frontButton);
  frontButton.Owner().SetActive(false);
  EXPECT_EQ(At({10, 10})->Owner().Name(), "B");
  back.SetActive(false);
  EXPECT_EQ(At({10, 10}), nullptr);
  // This canvas has the highest order of the three, yet a world-space button is not found by a
  // screen point.
  auto& world = AddCanvas("World", 9, true);
  AddButton(world, "W", {0, 0}, {100, 100});
  EXPECT_EQ(At({10, 10}), nullptr);
}

// A notch and rounded corners: the corners' buttons move inside the safe area, where a
// tap finds them, at the whole screen's scale.
TEST_F(ButtonAtTest, ButtonsAreLaidOutInsideTheSafeArea) {
  auto& hud = AddCanvas("Hud", 0);
  auto& wallet = AddButton(hud, "Wallet", {24, 24}, {240, 76});
  auto& gear = scene.CreateObject("Gear", &hud);
  auto& r = gear.AddComponent<eng::Rect>();
  r.anchor = r.pivot = {1, 1};
  r.anchoredPosition = {-24, -24};
  r.size = {84, 84};
  auto& gearButton = gear.AddComponent<eng::Button>();
  scene.GetInput().safeArea = {40, 100, 60, 30};
  const eng::UiFrame safe = eng::SafeScreenFrame(scene, {1280, 720});
  // The safe area's numbers are insets from the left, top, right and bottom: 1280 - 60 = 1220 and
  // 720 - 30 = 690. They shrink the frame but leave its scale at 1.
  EXPECT_EQ(safe.origin, Vec2(40, 100));
  EXPECT_EQ(safe.scale, Vec2(1));
  EXPECT_EQ(safe.Max(), Vec2(1220, 690));
  // Each missed point would hit if the insets were ignored: the wallet would span (24, 24) to
  // (264, 100). Moved by the insets it starts at (64, 124), so (70, 130) finds it. The gear's far
  // corner moves from (1256, 696) to (1196, 666) in the same way.
  EXPECT_EQ(At({30, 30}), nullptr) << "the wallet is under the notch";
  EXPECT_EQ(At({70, 130}), &wallet);
  EXPECT_EQ(At({1250, 690}), nullptr) << "the gear is under the corner";
  EXPECT_EQ(At({1190, 660}), &gearButton);
  EXPECT_EQ(eng::ScreenFrame({1280, 720}).origin, Vec2(0)) << "the whole screen is still the whole screen";
}

}  // namespace
