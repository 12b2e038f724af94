/*
 * Places a target around a ground arrow, steps one frame and checks the arrow's rotation, its
 * position and whether its renderer shows it. The constructor puts the renderer on the arrow
 * before the pointer and then sets the target, so a test just moves objects and calls Frame.
 * Heading and visibility follow different rules: the heading ignores height, while the distance
 * compared with the threshold includes it.
 */
#include "game/effects/ArrowTargeting.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Renderer.h"

#include <gtest/gtest.h>

namespace {

using game::ArrowTargeting;

class ArrowTargetingTest : public ::testing::Test {
protected:
  ArrowTargetingTest() {
    arrow = &scene.CreateObject("GroundArrow");
    renderer = &arrow->AddComponent<eng::Renderer>();
    pointer = &arrow->AddComponent<ArrowTargeting>();
    target = &scene.CreateObject("Target");
    pointer->target = target;
  }
  void Frame() { scene.Step(1.0f / 64.0f); }
  static void ExpectVec(eng::Vec3 got, eng::Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
  }

  eng::Scene scene;
  eng::GameObject* arrow = nullptr;
  eng::Renderer* renderer = nullptr;
  ArrowTargeting* pointer = nullptr;
  eng::GameObject* target = nullptr;
};

TEST_F(ArrowTargetingTest, LiesFlatWithItsUpAxisPointingAtTheTarget) {
  struct Case {
    eng::Vec3 target;
    eng::Vec3 up;
  };
  // One over the square root of two: the offset (4, 0, 4) has length 5.657, and 4 / 5.657 = 0.7071
  // on each axis.
  const float h = 0.70710678f;
  const Case cases[] = {
      {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f}},
      {{5.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // height is left out of the heading
      {{-5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -1.0f}},
      {{4.0f, 0.0f, 4.0f}, {h, 0.0f, h}},
  };
  // Away from the origin, so that a heading taken from the target's position alone, and not from
  // the arrow to the target, would fail.
  arrow->transform.SetPosition({2.0f, 0.0f, 1.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.z);
    target->transform.SetPosition(arrow->transform.Position() + c.target);
    Frame();
    ExpectVec(arrow->transform.Up(), c.up);
    // Up alone leaves the roll about that axis open. With forward straight down as well, the whole
    // rotation is fixed.
    ExpectVec(arrow->transform.Forward(), {0.0f, -1.0f, 0.0f});
  }
}

TEST_F(ArrowTargetingTest, HiddenAtOrWithinTheThresholdShownBeyondIt) {
  struct Case {
    eng::Vec3 offset;
    bool shown;
  };
  // In the fourth case the length is the root of 0.25 + 0.81, about 1.03, which is just over the
  // threshold of 1. The horizontal 0.5 alone would have hidden the arrow.
  const Case cases[] = {
      {{0.0f, 0.0f, 0.5f}, false},
      {{0.0f, 0.0f, 1.0f}, false},     // exactly at the threshold
      {{0.0f, 0.0f, 1.001f}, true},
      {{0.5f, 0.9f, 0.0f}, true},      // the full distance counts, height included
      {{3.0f, 0.0f, 0.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z);
    target->transform.SetPosition(arrow->transform.Position() + c.offset);
    Frame();
    EXPECT_EQ(renderer->shown, c.shown);
    // Hiding switches off the renderer and not the object. An inactive object would get no more
    // updates and could not show itself again when the target moves away.
    EXPECT_TRUE(arrow->IsActive());
  }
}

// Out from under the cook: the arrow lies ahead of its place at the cook's feet, towards
// the target, wherever the cook walks; whether it shows is still measured from its place.
TEST_F(ArrowTargetingTest, AheadOfItsPlaceTowardsTheTarget) {
  eng::GameObject& cook = scene.CreateObject("Cook");
  arrow->transform.SetParent(&cook, false);
  arrow->transform.SetLocalPosition({0.0f, 0.06f, 0.0f});
  pointer->distanceAhead = 1.5f;
  pointer->visibilityDistanceThreshold = 2.0f;
  // In the second case the target lies (-3, 4) from the cook in x and z, 5 away. The direction
  // (-0.6, 0.8) times 1.5 is (-0.9, 1.2), which puts the arrow at (3.1, 2.2). In the third case it
  // is hidden but still placed.
  const struct {
    eng::Vec3 cook, target, arrowAt;
    bool shown;
  } cases[] = {
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, {0.0f, 0.06f, 1.5f}, true},
      {{4.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 5.0f}, {3.1f, 0.06f, 2.2f}, true},
      {{4.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 2.9f}, {4.0f, 0.06f, 2.5f}, false},  // 1.9 from the cook
  };
  // The same arrow runs through all cases, so its lead has to be measured from its place at the
  // cook's feet each time. Measured from the last position, it would creep further with every
  // frame.
  for (const auto& c : cases) {
    cook.transform.SetPosition(c.cook);
    target->transform.SetPosition(c.target);
    Frame();
    ExpectVec(arrow->transform.Position(), c.arrowAt);
    EXPECT_EQ(renderer->shown, c.shown);
  }
}

TEST_F(ArrowTargetingTest, WithoutATargetNothingChanges) {
  pointer->target.Reset();
  // Set by hand before the frame, so a pointer that switched the renderer on without a target
  // would be noticed.
  renderer->shown = false;
  Frame();
  EXPECT_FALSE(renderer->shown);
  ExpectVec(arrow->transform.Forward(), {0.0f, 0.0f, 1.0f});
}

}  // namespace
