/*
 * Checks path and closest-point queries against geometry simple enough to work out by hand: a flat
 * 20 x 20 floor with a few boxes on it. Obstacles come in by two routes: tests either place
 * colliders in the fixture's scene and build the navmesh from it, or hand NavBox lists straight to
 * Build. SceneObstacles is also called by itself to see which colliders become boxes and how
 * large. Queries need a successful build first, and a failed rebuild must leave the earlier
 * navmesh answering. Clearance checks use agentRadius less one cellSize, since the mesh is only as
 * exact as its cells.
 */
#include "engine/physics/Rigidbody.h"
#include "NavTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using eng::NavBox;
using eng::NavBuildSettings;
using eng::Vec3;
using navtest::NavScene;

using NavWorldTest = NavScene;

// True when the straight walk from a to b crosses the counter's footprint.
bool CrossesCounter(Vec3 a, Vec3 b) {
  // Takes 201 samples, both ends included, so on a leg 10 long they lie 0.05 apart, which is fine
  // against a 2 x 6 footprint. InCounter compares strictly, so a point exactly on the edge counts
  // as outside.
  for (int i = 0; i <= 200; ++i)
    if (NavScene::InCounter(eng::Lerp(a, b, i / 200.0f))) return true;
  return false;
}

TEST_F(NavWorldTest, PathRoutesAroundTheCounterAndKeepsClearOfIt) {
  AddCounter();
  BuildNav();
  std::vector<Vec3> corners;
  // Both ends are given 1.5 above the floor, yet the corners must come back at floor height. The
  // straight line at z = 0 runs through the counter, so a valid path needs a start, at least one
  // turn and an end.
  ASSERT_TRUE(scene.Nav().FindPath(Vec3(-5.0f, 1.5f, 0.0f), Vec3(5.0f, 1.5f, 0.0f), corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(corners.front().x, -5.0f, 0.05f);
  EXPECT_NEAR(corners.back().x, 5.0f, 0.05f);
  // Set once some corner lies just past an end of the counter, which shows that the detour hugs
  // the obstacle instead of swinging wide.
  bool beside = false;
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(corners[i].y, 0.0f, 0.1f) << "corners lie on the floor";
    // A corner next to the counter's end, at least the agent radius (less a voxel) away.
    if (std::abs(corners[i].z) > 3.0f + settings.agentRadius - settings.cellSize && std::abs(corners[i].x) < 1.6f)
      beside = true;
    // Leg i joins corner i - 1 to corner i, so the first corner has no leg to test.
    if (i > 0) {
      EXPECT_FALSE(CrossesCounter(corners[i - 1], corners[i])) << "leg " << i;
    }
  }
  EXPECT_TRUE(beside);
}

TEST_F(NavWorldTest, PathOverOpenFloorIsStraight) {
  BuildNav();
  std::vector<Vec3> corners;
  ASSERT_TRUE(scene.Nav().FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 2.0f), corners));
  // Just the start and the end: borders between the mesh's own polygons must not show up as extra
  // corners.
  EXPECT_EQ(corners.size(), 2u);
}

// A wall across the whole floor at x = 0 cuts it in two, however it stands: a walk to the
// other side ends at the wall.
TEST_F(NavWorldTest, WallAcrossTheFloorCutsItInTwo) {
  // The wall's vertical span; the loop turns it into a centre and a half height, so 1.0 to 1.5
  // becomes centre 1.25 and half height 0.25.
  struct Case {
    const char* name;
    float bottom, top;
  };
  const Case cases[] = {
      {"standing on the floor", 0.0f, 2.0f},
      {"taller than the agents", 0.0f, 6.0f},
      {"from below the floor to above the agents", -5.0f, 5.0f},
      {"hanging at head height", 1.0f, 1.5f},
  };
  for (const Case& c : cases) {
    // A fresh NavWorld per case, so a navmesh from an earlier case cannot answer for this one.
    eng::NavWorld nav;
    const NavBox wall{Vec3(0.0f, (c.bottom + c.top) * 0.5f, 0.0f), eng::IdentityQuat(),
                      Vec3(0.5f, (c.top - c.bottom) * 0.5f, 10.0f)};
    std::string error;
    ASSERT_TRUE(nav.Build(settings, {wall}, &error)) << c.name << ": " << error;
    std::vector<Vec3> corners;
    // FindPath succeeds even though the goal cannot be reached, and the last corner tells how far
    // the walk gets. It must stop before the wall's near face at x = -0.5, level with the goal's z
    // of 2.
    ASSERT_TRUE(nav.FindPath(Vec3(-5.0f, 0.0f, 2.0f), Vec3(5.0f, 0.0f, 2.0f), corners)) << c.name;
    EXPECT_LT(corners.back().x, -0.5f) << c.name;
    EXPECT_NEAR(corners.back().z, 2.0f, 0.2f) << c.name;
  }
}

TEST_F(NavWorldTest, ClosestPointLiesOnTheFloorOutsideObstacles) {
  AddCounter();
  BuildNav();
  // This point hangs above the counter, 0.5 from its middle. The answer must be on the floor
  // beside it, not on the counter's top, and clear of the side at x = 1.
  auto inside = scene.Nav().ClosestPoint(Vec3(0.5f, 3.0f, 0.0f));
  ASSERT_TRUE(inside.has_value());
  EXPECT_FALSE(InCounter(*inside));
  EXPECT_NEAR(inside->y, 0.0f, 0.1f);
  EXPECT_GE(std::abs(inside->x), 1.0f + settings.agentRadius - settings.cellSize);
  // Over open floor only the height changes; x and z stay as asked.
  auto open = scene.Nav().ClosestPoint(Vec3(6.0f, 1.5f, 4.0f));
  ASSERT_TRUE(open.has_value());
  EXPECT_NEAR(open->x, 6.0f, 0.01f);
  EXPECT_NEAR(open->z, 4.0f, 0.01f);
  // The floor ends at 10, so a point at 50 is too far off and gives an empty result, not the
  // nearest edge.
  EXPECT_FALSE(scene.Nav().ClosestPoint(Vec3(50.0f, 0.0f, 50.0f)).has_value());
}

TEST_F(NavWorldTest, QueriesWithoutNavmeshFindNothing) {
  // Starts with one entry so that the check below proves a failed FindPath empties the caller's
  // list.
  std::vector<Vec3> corners{Vec3(1.0f)};
  EXPECT_FALSE(scene.Nav().IsBuilt());
  EXPECT_FALSE(scene.Nav().FindPath(Vec3(0.0f), Vec3(1.0f, 0.0f, 1.0f), corners));
  EXPECT_TRUE(corners.empty());
  EXPECT_FALSE(scene.Nav().ClosestPoint(Vec3(0.0f)).has_value());
  scene.Step(navtest::kFrame);  // stepping with no navmesh is fine
}

// Which colliders of the scene get in the agents' way.
TEST_F(NavWorldTest, SceneObstaclesAreTheSolidsAtAgentHeight) {
  struct Case {
    const char* name;
    const char* shape;
    Vec3 position;
    bool trigger, body, active;
    bool expected;
  };
  // The boxes are 1 high, so the position decides what they span. The slab's top is exactly at
  // floor height 0 and does not block, while the step reaches 0.1 and does. The sign's underside
  // is at 2.1, above the agents.
  const Case cases[] = {
      {"counter", "box", Vec3(0.0f, 0.5f, 0.0f), false, false, true, true},
      {"trigger volume", "box", Vec3(3.0f, 0.5f, 0.0f), true, false, true, false},
      {"moving body", "box", Vec3(-3.0f, 0.5f, 0.0f), false, true, true, false},
      {"inactive", "box", Vec3(0.0f, 0.5f, 5.0f), false, false, false, false},
      {"floor slab", "box", Vec3(0.0f, -0.5f, 0.0f), false, false, true, false},
      {"sign above heads", "box", Vec3(0.0f, 2.6f, 0.0f), false, false, true, false},
      {"low step", "box", Vec3(0.0f, -0.4f, 0.0f), false, false, true, true},
      {"pillar", "capsule", Vec3(5.0f, 1.0f, 5.0f), false, false, true, true},
      {"ball", "sphere", Vec3(-5.0f, 0.5f, 5.0f), false, false, true, true},
  };
  for (const Case& c : cases) {
    // Each case has a scene with a single object, so the obstacle count can only be 0 or 1.
    eng::Scene local;
    eng::GameObject& o = local.CreateObject(c.name);
    o.transform.SetPosition(c.position);
    auto& collider = o.AddComponent<eng::Collider>();
    collider.shape = c.shape;
    collider.size = Vec3(1.0f);
    collider.isTrigger = c.trigger;
    if (c.body) o.AddComponent<eng::Rigidbody>();
    o.SetActive(c.active);
    EXPECT_EQ(eng::NavWorld::SceneObstacles(local, settings).size(), c.expected ? 1u : 0u) << c.name;
  }
}

TEST_F(NavWorldTest, RoundCollidersBlockAsTheirBoxes) {
  eng::GameObject& pillar = scene.CreateObject("Pillar");
  pillar.transform.SetPosition(Vec3(2.0f, 1.0f, 3.0f));
  auto& capsule = pillar.AddComponent<eng::Collider>();
  capsule.shape = "capsule";
  capsule.radius = 0.5f;
  capsule.height = 3.0f;
  eng::GameObject& ball = scene.CreateObject("Ball");
  ball.transform.SetPosition(Vec3(-2.0f, 0.5f, 0.0f));
  auto& sphere = ball.AddComponent<eng::Collider>();
  sphere.shape = "sphere";
  sphere.radius = 0.75f;
  // The boxes are expected in creation order, pillar first. The capsule's height of 3 includes its
  // caps, giving a half height of 1.5, and the ball's radius of 0.75 is its half extent on each
  // axis checked.
  const std::vector<NavBox> boxes = eng::NavWorld::SceneObstacles(scene, settings);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FLOAT_EQ(boxes[0].center.x, 2.0f);
  EXPECT_FLOAT_EQ(boxes[0].halfExtents.x, 0.5f);
  EXPECT_FLOAT_EQ(boxes[0].halfExtents.y, 1.5f);
  EXPECT_FLOAT_EQ(boxes[0].halfExtents.z, 0.5f);
  EXPECT_FLOAT_EQ(boxes[1].halfExtents.x, 0.75f);
  EXPECT_FLOAT_EQ(boxes[1].halfExtents.y, 0.75f);
}

TEST_F(NavWorldTest, RotatedBoxBlocksAlongItsOwnAxes) {
  // A long thin wall turned 90 degrees: it now runs along x, across the walk from -z to +z.
  eng::GameObject& wall = AddSolid("Wall", Vec3(0.0f, 0.5f, 0.0f), Vec3(0.4f, 1.0f, 8.0f));
  // Turned before BuildNav, which has to see the final pose. The wall then covers x -4 to 4 and
  // only 0.2 to either side of z = 0.
  wall.transform.SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  BuildNav();
  std::vector<Vec3> corners;
  ASSERT_TRUE(scene.Nav().FindPath(Vec3(0.0f, 0.0f, -5.0f), Vec3(0.0f, 0.0f, 5.0f), corners));
  ASSERT_GE(corners.size(), 3u);
  // Were the rotation ignored, a slight sidestep round the thin wall would do; passing |x| = 4
  // proves the turned box was used.
  bool aroundTheEnd = false;
  for (const Vec3& c : corners) aroundTheEnd |= std::abs(c.x) > 4.0f;
  EXPECT_TRUE(aroundTheEnd);
}

// Bad settings are refused with a reason, and a navmesh built before stays in use.
TEST_F(NavWorldTest, BadSettingsFailWithAReasonAndKeepTheOldNavmesh) {
  AddCounter();
  BuildNav();
  // The change is applied to a copy of good settings, the obstacles go straight to Build, and the
  // reason is a piece of text the error must contain.
  struct Case {
    const char* name;
    void (*change)(NavBuildSettings&);
    std::vector<NavBox> obstacles;
    const char* reason;
  };
  const Case cases[] = {
      {"corners swapped", [](NavBuildSettings& s) { std::swap(s.floorMin, s.floorMax); }, {}, "floorMin"},
      {"empty floor", [](NavBuildSettings& s) { s.floorMax.z = s.floorMin.z; }, {}, "floorMin"},
      {"zero cell size", [](NavBuildSettings& s) { s.cellSize = 0.0f; }, {}, "cellSize"},
      {"not a number", [](NavBuildSettings& s) { s.agentRadius = std::numeric_limits<float>::quiet_NaN(); }, {},
       "not a number"},
      {"no height", [](NavBuildSettings& s) { s.agentHeight = 0.0f; }, {}, "agentHeight"},
      {"no agents", [](NavBuildSettings& s) { s.maxAgents = 0; }, {}, "maxAgents"},
      {"huge floor", [](NavBuildSettings& s) { s.floorMax = Vec3(5000.0f, 0.0f, 5000.0f); }, {}, "cellSize"},
      {"all covered", [](NavBuildSettings&) {}, {NavBox{Vec3(0.0f), eng::IdentityQuat(), Vec3(20.0f, 5.0f, 20.0f)}},
       "no walkable floor"},
      {"obstacle not a number", [](NavBuildSettings&) {},
       {NavBox{Vec3(std::numeric_limits<float>::quiet_NaN()), eng::IdentityQuat(), Vec3(1.0f)}}, "obstacle 0"},
  };
  for (const Case& c : cases) {
    NavBuildSettings s = settings;
    c.change(s);
    std::string error;
    EXPECT_FALSE(scene.Nav().Build(s, c.obstacles, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    std::vector<Vec3> corners;
    // Most of the cases pass no obstacles, so a navmesh wrongly replaced by one of them would give
    // a straight path of two corners. Three or more show that the counter is still being walked
    // around.
    EXPECT_TRUE(scene.Nav().FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f), corners)) << c.name;
    EXPECT_GE(corners.size(), 3u) << c.name << ": the old navmesh with the counter is still there";
  }
}

}  // namespace
