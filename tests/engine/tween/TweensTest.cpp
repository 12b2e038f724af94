/*
 * Checks that position tweens started on a scene advance with its Step, finish exactly on their
 * target and give their slots back. Slots are reused, so the order in which tweens apply must
 * follow their age and not their place in storage.
 */
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

namespace {

TEST(TweensTest, MovesOneAxisAndEasesOut) {
  eng::Scene scene;
  auto& o = scene.CreateObject("cam");
  o.transform.SetPosition({0, 5, 0});
  scene.GetTweens().MoveX(o, 10.0f, 0.1f);
  scene.Step(0.05f);
  // Out-quad at half time gives 1 - (1 - 0.5)^2 = 0.75, and 0.75 of 10 is 7.5.
  EXPECT_NEAR(o.transform.Position().x, 7.5f, 1e-4f) << "out-quad at half time";
  scene.Step(0.05f);
  EXPECT_NEAR(o.transform.Position().x, 10.0f, 1e-5f);
  EXPECT_FLOAT_EQ(o.transform.Position().y, 5.0f);
  EXPECT_EQ(scene.GetTweens().Active(), 0u);
}

TEST(TweensTest, ZeroDurationJumpsAndDestroyedTargetsFreeTheirSlot) {
  eng::Scene scene;
  auto& o = scene.CreateObject("cam");
  scene.GetTweens().MoveZ(o, -3.0f, 0.0f);
  scene.Step(0.0f);
  EXPECT_FLOAT_EQ(o.transform.Position().z, -3.0f);
  auto& gone = scene.CreateObject("gone");
  scene.GetTweens().MoveZ(gone, 1.0f, 1.0f);
  scene.DestroyNow(gone);
  scene.Step(0.016f);
  EXPECT_EQ(scene.GetTweens().Active(), 0u);
}

TEST(TweensTest, TheNewestTweenAppliesLastWhateverSlotItReuses) {
  eng::Scene scene;
  auto& o = scene.CreateObject("cam");
  scene.GetTweens().MoveX(o, 1.0f, 0.0f);   // takes the first slot and frees it
  scene.GetTweens().MoveX(o, 50.0f, 10.0f);  // a long move in the second slot
  scene.Step(0.1f);
  scene.GetTweens().MoveX(o, -5.0f, 0.0f);  // newest, back in the first slot
  scene.Step(0.1f);
  // Applied in slot order, the long move would come last and overwrite -5.
  EXPECT_FLOAT_EQ(o.transform.Position().x, -5.0f);
}

TEST(TweensTest, TwoTweensAFrameKeepMemoryFlat) {
  eng::Scene scene;
  auto& o = scene.CreateObject("cam");
  // Each tween lasts about five frames and two start per frame, so about ten live at once out of
  // 20000 started.
  for (int i = 0; i < 10000; ++i) {
    scene.GetTweens().MoveX(o, float(i), 5.0f / 60.0f);
    scene.GetTweens().MoveZ(o, float(i), 5.0f / 60.0f);
    scene.Step(1.0f / 60.0f);
  }
  EXPECT_LE(scene.GetTweens().Capacity(), 16u);
}

}  // namespace
