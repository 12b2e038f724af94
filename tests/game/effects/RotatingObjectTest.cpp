/*
 * Taps a figure in a scene that is stepped by hand and checks the turn, hop and stretch that
 * follow. A test projects an object's position to the screen, presses a finger at that point and
 * steps the scene, so each tap goes through camera, input and raycast as in play. Results are read
 * in two places: the captured log shows how far a touch got, and the figure's transform shows what
 * it did. The fixture runs one frame and empties the log before each test, so lines from set-up
 * never mix with those of a tap.
 */
#include "game/effects/RotatingObject.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::RotatingObject;

// 1/64 has an exact binary form, so adding frames up gathers no rounding error: 0.25 s is 16
// frames.
constexpr float kFrame = 1.0f / 64.0f;

class RotatingObjectTest : public ::testing::Test {
protected:
  RotatingObjectTest() {
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    camera = &cameraObject.AddComponent<eng::Camera>();
    cameraObject.transform.SetPosition({0.0f, 0.0f, -10.0f});

    figure = &scene.CreateObject("Figure");
    figure->transform.SetPosition({0.0f, 0.5f, 0.0f});
    figure->AddComponent<eng::Collider>();
    spinner = &figure->AddComponent<RotatingObject>();

    other = &scene.CreateObject("Bench");
    other->transform.SetPosition({4.0f, 0.0f, 0.0f});
    other->AddComponent<eng::Collider>();
    Frame();
    log.Clear();
  }

  void Frame() { scene.Step(kFrame); }
  void Run(double seconds) {
    // A length between two frames is rounded up: 0.6 s is 38.4 frames, so 39 run.
    for (double t = 0.0; t < seconds - 1e-9; t += kFrame) Frame();
  }
  // A failed projection marks the test as failed but does not stop it; the tap then goes to
  // whatever point `p` holds.
  eng::Vec2 ScreenOf(const eng::GameObject& o) {
    eng::Vec2 p;
    EXPECT_TRUE(camera->WorldToScreen(o.transform.Position(), scene.GetInput().screenSize, p));
    return p;
  }
  // A finger lands on `at` for one frame and lifts.
  void Tap(eng::Vec2 at, int finger = 0) {
    scene.GetInput().Press(finger, at);
    Frame();
    // The release is set after the frame, so the scene first sees it in the next step.
    scene.GetInput().Release(finger);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) out.push_back(l.text);
    return out;
  }

  // Declared before the scene, so it is built first and destroyed last and covers the scene's
  // whole life.
  eng::LogCapture log;
  eng::Scene scene;
  eng::Camera* camera = nullptr;
  eng::GameObject* figure = nullptr;
  RotatingObject* spinner = nullptr;
  eng::GameObject* other = nullptr;
};

TEST_F(RotatingObjectTest, ATapTurnsHopsAndStretchesThenOnlyTheHeadingHasChanged) {
  const eng::Vec3 start = figure->transform.Position();
  Tap(ScreenOf(*figure));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Touch began", "Raycast hit: Figure", "Rotating object touched",
                                              "Starting interaction"}));
  EXPECT_TRUE(spinner->IsInteracting());
  float peak = 0.0f, tallest = 0.0f;
  // 40 frames are 0.625 s, enough for the interaction to end; the peaks need the 0.01 tolerance
  // because a frame may fall just beside the top.
  for (int i = 0; i < 40; ++i) {
    Frame();
    peak = std::max(peak, figure->transform.Position().y - start.y);
    tallest = std::max(tallest, figure->transform.LocalScale().y);
  }
  EXPECT_NEAR(peak, 2.0f, 0.01f);
  EXPECT_NEAR(tallest, 2.0f, 0.01f);
  EXPECT_FALSE(spinner->IsInteracting());
  EXPECT_EQ(figure->transform.Position(), start);
  EXPECT_EQ(figure->transform.LocalScale(), eng::Vec3(1.0f));
  // The turn is the one lasting change: 61.5 degrees.
  EXPECT_NEAR(figure->transform.EulerAngles().y, 123.0f * 0.5f, 1e-3f);
}

TEST_F(RotatingObjectTest, TapsThatMissTheFigureOnlyLog) {
  struct Case {
    const char* name;
    bool onBench;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty space", false, {"Touch began"}},
      {"another object", true, {"Touch began", "Raycast hit: Bench"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Whole log lists are compared, so a tap that got one stage further than expected fails here.
    Tap(c.onBench ? ScreenOf(*other) : eng::Vec2(5.0f, 5.0f));
    Frame();
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_FALSE(spinner->IsInteracting());
  }
}

TEST_F(RotatingObjectTest, OnlyTheFrameAFirstFingerLandsCounts) {
  const eng::Vec2 onFigure = ScreenOf(*figure);
  auto& input = scene.GetInput();
  input.Press(0, {5.0f, 5.0f});  // first finger down on empty space, and held
  Frame();
  // Cleared after the first landing, so the empty log below proves that neither the drag nor the
  // second finger counts as a touch at all.
  log.Clear();
  input.Move(0, onFigure);  // dragged onto the figure
  Frame();
  input.Press(1, onFigure);  // a second finger lands on it
  Frame();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(spinner->IsInteracting());
}

TEST_F(RotatingObjectTest, ATapDuringAnInteractionIsIgnored) {
  Tap(ScreenOf(*figure));
  Run(0.25);
  log.Clear();
  // The screen point is worked out again because the figure has left the ground by now; a tap at
  // the old point might miss it.
  Tap(ScreenOf(*figure));
  EXPECT_EQ(log.Count("Interaction already in progress"), 1);
  EXPECT_EQ(log.Count("Starting interaction"), 0);
  Run(0.5);
  EXPECT_NEAR(figure->transform.EulerAngles().y, 61.5f, 1e-3f);  // one turn only
}

TEST_F(RotatingObjectTest, AFigureTallerThanTheStretchShrinksAndComesBack) {
  // The stretch goes to a height scale of 2, not to twice the present one: 3 goes down to 2 and
  // back, where doubling would give 6.
  figure->transform.SetLocalScale({1.0f, 3.0f, 1.0f});
  Tap(ScreenOf(*figure));
  float lowest = 3.0f;
  for (int i = 0; i < 40; ++i) {
    Frame();
    lowest = std::min(lowest, figure->transform.LocalScale().y);
  }
  EXPECT_NEAR(lowest, 2.0f, 0.01f);
  EXPECT_EQ(figure->transform.LocalScale(), eng::Vec3(1.0f, 3.0f, 1.0f));
}

TEST_F(RotatingObjectTest, AHopLongerThanTheStretchHoldsTheGuardSoTheFigureNeverEndsUpRaised) {
  // The hop now outlasts the stretch, so a guard released at the end of the stretch would let a
  // second hop begin in mid-air.
  spinner->jumpDuration = 1.0f;
  spinner->flexDuration = 0.25f;
  const eng::Vec3 start = figure->transform.Position();
  const eng::Vec2 onFigure = ScreenOf(*figure);
  Tap(onFigure);
  Run(0.5);  // the stretch is over, the hop is at its peak
  ASSERT_GT(figure->transform.Position().y, start.y + 1.5f);
  log.Clear();
  Tap(ScreenOf(*figure));  // on the figure in mid-air
  EXPECT_EQ(log.Count("Interaction already in progress"), 1);
  EXPECT_TRUE(spinner->IsInteracting());
  Run(0.6);
  EXPECT_FALSE(spinner->IsInteracting());
  EXPECT_EQ(figure->transform.Position(), start);

  Tap(onFigure);
  // The log was last cleared before the refused tap, so a count of 1 shows both that it started
  // nothing and that the guard is free again.
  EXPECT_EQ(log.Count("Starting interaction"), 1);
  Run(1.1);
  EXPECT_EQ(figure->transform.Position(), start);
}

}  // namespace
