/*
 * Checks how an animator changes state, by a direct Play and by parameters. Setting a boolean to
 * true or setting a trigger takes the transition of that name within the call itself, without a
 * scene step.
 */
#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimatorTest, PlayKeepsARunningStateAndTransitionsFollowParameters) {
  eng::Scene scene;
  auto& a = scene.CreateObject("figure").AddComponent<eng::Animator>();
  // Each entry reads parameter->state; here both sides have the same name.
  a.transitions = {"Walking->Walking", "Idle->Idle", "SitEat->SitEat"};
  EXPECT_EQ(a.State(), "Idle");
  a.Play("Run");
  scene.Step(0.5f);
  a.Play("Run");
  EXPECT_NEAR(a.StateTime(), 0.5f, 1e-5f) << "asking for the playing state does not restart it";

  a.SetBool("Walking", true);
  EXPECT_EQ(a.State(), "Walking");
  a.SetBool("Walking", false);
  EXPECT_EQ(a.State(), "Walking") << "a boolean turning false starts nothing";
  a.SetTrigger("SitEat");
  EXPECT_EQ(a.State(), "SitEat");
  EXPECT_FALSE(a.IsTriggerSet("SitEat")) << "the transition used the trigger up";
  a.SetBool("Idle", true);
  EXPECT_EQ(a.State(), "Idle");

  a.SetTrigger("StartAnimation");  // no transition: stays set for whoever reads it
  EXPECT_TRUE(a.IsTriggerSet("StartAnimation"));
  EXPECT_EQ(a.LastTrigger(), "StartAnimation");
  EXPECT_EQ(a.State(), "Idle");
}

}  // namespace
