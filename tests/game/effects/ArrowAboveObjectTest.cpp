/*
 * Steps a scene with a hovering guide arrow and checks which target it is over, how high it floats
 * and when the guide ends. Build creates the targets, the ground arrow and the guide, and has to
 * run before any other helper because the pointers are null until then. Each Frame advances game
 * time, from which Hover works out the expected place on its own. Targets that are off push the
 * guide's index on by one per frame, and after the last one both arrows go off.
 */
#include "game/effects/ArrowAboveObject.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using game::ArrowAboveObject;

// 1/64 is exact in binary, so summed frame times carry no rounding error and 128 frames make
// exactly 2 s.
constexpr float kFrame = 1.0f / 64.0f;

class ArrowAboveObjectTest : public ::testing::Test {
protected:
  // A guide over `count` targets standing one apart along x, with its ground arrow.
  void Build(int count) {
    for (int i = 0; i < count; ++i) {
      auto& t = scene.CreateObject("Step" + std::to_string(i));
      t.transform.SetPosition({static_cast<float>(i), 1.0f, 5.0f});
      targets.push_back(&t);
    }
    ground = &scene.CreateObject("GroundArrow");
    arrow = &scene.CreateObject("Arrow");
    guide = &arrow->AddComponent<ArrowAboveObject>();
    for (auto* t : targets) guide->targets.emplace_back(t);
    guide->arrowTargetingObject = ground;
  }
  void Frame() { scene.Step(kFrame); }
  // Where the arrow should hover over `target` at this frame's game time.
  eng::Vec3 Hover(const eng::GameObject& target) const {
    const eng::Vec3 p = target.transform.Position();
    // Spells out the settings of a guide left as created: 3.21 above the target, plus a swing of
    // 0.3 either way whose phase is the time multiplied by 3.21. One bob takes 2 * pi / 3.21,
    // about 1.96 s. The tests that change these settings compute their own heights.
    return {p.x, p.y + 3.21f + 0.3f * std::sin(static_cast<float>(scene.time.time) * 3.21f), p.z};
  }
  void ExpectOver(const eng::GameObject& target) const {
    const eng::Vec3 at = arrow->transform.Position(), want = Hover(target);
    EXPECT_NEAR(at.x, want.x, 1e-5f);
    EXPECT_NEAR(at.y, want.y, 1e-5f);
    EXPECT_NEAR(at.z, want.z, 1e-5f);
  }

  eng::Scene scene;
  std::vector<eng::GameObject*> targets;
  eng::GameObject* ground = nullptr;
  eng::GameObject* arrow = nullptr;
  ArrowAboveObject* guide = nullptr;
};

TEST_F(ArrowAboveObjectTest, OneTargetTheArrowBobsOverItAndLeavesTheFrameItGoesOff) {
  Build(1);
  // Both start far outside the reachable heights, so the first frame replaces them.
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 128; ++i) {  // two seconds: a full bob cycle
    Frame();
    ExpectOver(*targets[0]);
    lowest = std::min(lowest, arrow->transform.Position().y);
    highest = std::max(highest, arrow->transform.Position().y);
  }
  EXPECT_NEAR(lowest, 1.0f + 3.21f - 0.3f, 0.01f);
  EXPECT_NEAR(highest, 1.0f + 3.21f + 0.3f, 0.01f);

  // There is no next target to move to, so the guide ends in the very next frame and takes the
  // ground arrow with it.
  targets[0]->SetActive(false);
  Frame();
  EXPECT_FALSE(arrow->IsActive());
  EXPECT_FALSE(ground->IsActive());
}

TEST_F(ArrowAboveObjectTest, ADoneStepMovesTheArrowToTheNextTargetTheNextFrame) {
  Build(3);
  Frame();
  ExpectOver(*targets[0]);
  targets[0]->SetActive(false);
  Frame();
  EXPECT_EQ(guide->CurrentTargetIndex(), 1);
  ExpectOver(*targets[1]);
  // The index never goes back, even when an earlier step comes back on.
  targets[0]->SetActive(true);
  Frame();
  EXPECT_EQ(guide->CurrentTargetIndex(), 1);
  ExpectOver(*targets[1]);
}

TEST_F(ArrowAboveObjectTest, StepsAlreadyDoneAreOvertakenOnePerFrameUntilTheGuideEnds) {
  Build(3);
  // With all three off, frame 1 goes to index 1, frame 2 to index 2 and frame 3 ends the guide.
  // Until then the arrow still hovers over a target that is itself off.
  for (auto* t : targets) t->SetActive(false);
  Frame();
  EXPECT_EQ(guide->CurrentTargetIndex(), 1);
  ExpectOver(*targets[1]);
  Frame();
  EXPECT_EQ(guide->CurrentTargetIndex(), 2);
  ExpectOver(*targets[2]);
  EXPECT_TRUE(arrow->IsActive());
  Frame();
  EXPECT_FALSE(arrow->IsActive());
  EXPECT_FALSE(ground->IsActive());
}

TEST_F(ArrowAboveObjectTest, ATargetUnderAnInactiveParentCountsAsDone) {
  Build(2);
  auto& parent = scene.CreateObject("Kitchen");
  targets[0]->transform.SetParent(&parent);
  Frame();
  ExpectOver(*targets[0]);
  // The target's own switch stays on and just its parent goes off, so the guide has to look at
  // whether the target is active in the scene.
  parent.SetActive(false);
  Frame();
  ExpectOver(*targets[1]);
}

// Over a target with a standing sign (a pay point's price disc) the arrow hovers over the
// sign's top; a marking on the floor and a hidden sign do not lift it.
TEST_F(ArrowAboveObjectTest, HoversOverTheTopOfTheTargetsStandingSign) {
  Build(1);
  // Without the bob the height no longer depends on time, and each check below can name a fixed
  // number.
  guide->floatAmplitude = 0.0f;
  guide->heightAboveTarget = 0.4f;
  auto sign = [&](const char* name, eng::Vec3 at, eng::Vec3 turn, float height) -> eng::GameObject& {
    auto& o = scene.CreateObject(name);
    o.transform.SetParent(targets[0], false);
    o.transform.SetLocalPosition(at);
    o.transform.SetEulerAngles(turn);
    auto& canvas = o.AddComponent<eng::Canvas>();
    canvas.worldSpace = true;
    canvas.pixelsPerUnit = 100.0f;
    o.AddComponent<eng::Rect>().size = {120.0f, height};
    return o;
  };
  // Standing upright, its 300 px at 100 px per unit would reach 1.5 above its centre, so a guide
  // that ignored the tilt would miss the expected height by far.
  sign("Spot", {0.0f, 0.05f, 0.0f}, {90.0f, 0.0f, 0.0f}, 300.0f);  // flat on the floor
  Frame();
  EXPECT_NEAR(arrow->transform.Position().y, 1.0f + 0.4f, 1e-5f) << "a floor marking";
  eng::GameObject& label = sign("Label", {0.0f, 1.3f, 0.0f}, {0.0f, 0.0f, 0.0f}, 150.0f);
  Frame();
  // The target is at height 1 and the sign's centre 1.3 above it. 150 px at 100 px per unit is 1.5
  // tall, so the top is another 0.75 up, and the arrow floats 0.4 over that: 3.45.
  EXPECT_NEAR(arrow->transform.Position().y, 1.0f + 1.3f + 0.75f + 0.4f, 1e-5f) << "over the disc";
  label.SetActive(false);
  Frame();
  EXPECT_NEAR(arrow->transform.Position().y, 1.0f + 0.4f, 1e-5f) << "a hidden sign";
}

TEST_F(ArrowAboveObjectTest, WithoutAGroundArrowOnlyTheGuideSwitchesOff) {
  Build(1);
  guide->arrowTargetingObject.Reset();
  targets[0]->SetActive(false);
  Frame();
  EXPECT_FALSE(arrow->IsActive());
  // The object itself still exists. The guide merely has no reference to it, so it ends without
  // touching it.
  EXPECT_TRUE(ground->IsActive());
}

}  // namespace
