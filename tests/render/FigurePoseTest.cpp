/*
 * Checks how a state's name becomes a pose, and how an animator's condition becomes that name. A
 * table of states goes through PoseFor row by row; then one Animator is driven through a sequence
 * where each check builds on the settings before it.
 */
#include "render/FigurePose.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PoseCase {
  const char* state;
  bool seated, carrying, legsMove;
};

class PoseForTest : public testing::TestWithParam<PoseCase> {};

TEST_P(PoseForTest, StateReadsAtAGlance) {
  const PoseCase& c = GetParam();
  // Sampled at two times 0.23 apart: a first thigh value that differs by more than 5 counts as
  // moving legs, so a still state may sway by up to 5.
  const render::FigurePose a = render::PoseFor(c.state, 1.0f), b = render::PoseFor(c.state, 1.23f);
  EXPECT_EQ(a.seated, c.seated);
  EXPECT_EQ(a.carrying, c.carrying);
  EXPECT_EQ(std::abs(a.thigh[0] - b.thigh[0]) > 5.0f, c.legsMove);
  if (c.seated) {
    EXPECT_LT(a.hipHeight, 0.3f);
    EXPECT_NEAR(a.thigh[0], 90.0f, 1e-3f);
  }
  if (c.carrying) {
    EXPECT_GT(a.arm[0], 60.0f);
  }
}

// The state also names the test, so each must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(States, PoseForTest,
                         testing::Values(PoseCase{"Idle", false, false, false}, PoseCase{"Walking", false, false, true},
                                         PoseCase{"Run", false, false, true}, PoseCase{"IdleCarry", false, true, false},
                                         PoseCase{"RunCarry", false, true, true}, PoseCase{"SitEat", true, false, false},
                                         PoseCase{"Dance", false, false, false}),
                         [](const testing::TestParamInfo<PoseCase>& i) { return std::string(i.param.state); });

TEST(FigureState, CustomersWalkThroughTheirWalkingParameter) {
  eng::Scene scene;
  auto& a = scene.CreateObject("Customer").AddComponent<eng::Animator>();
  EXPECT_EQ(render::FigureState(a), "Idle");
  a.SetBool("Walking", true);
  EXPECT_EQ(render::FigureState(a), "Walking");
  EXPECT_EQ(render::FigureState(a, false), "Idle");  // a standing agent stands, whatever the parameter says
  // With the parameter off, a true second argument is enough for Walking.
  a.SetBool("Walking", false);
  EXPECT_EQ(render::FigureState(a, true), "Walking");
  a.Play("Run");  // a state played outright wins
  EXPECT_EQ(render::FigureState(a, false), "Run");
}

}  // namespace
