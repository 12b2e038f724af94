/*
 * Runs small scenes frame by frame and checks where a NavAgent goes, how fast, and what it reports
 * about its walk. A test places solids and agents, builds the navmesh, sets a destination and then
 * steps the scene, because the path search and the movement happen inside the steps. Agents placed
 * before the build join the crowd when it is built. Tests that repeat a walk under several
 * conditions make a scene of their own for each pass, so no crowd or path carries over. Distances
 * are mostly measured flat, since an agent keeps its object's own height above the floor.
 */
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "NavTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::NavAgent;
using eng::Vec3;
using navtest::FlatDistance;
using navtest::kFrame;
using navtest::NavScene;

using NavAgentTest = NavScene;

// Ground speed only: the vertical part is left out, so a velocity of (3, 9, 4) counts as 5.
float Speed(Vec3 v) { return std::hypot(v.x, v.z); }

// Steps until the agent has arrived (or `seconds` ran out); returns the frames taken.
int StepUntilArrived(eng::Scene& scene, const NavAgent& agent, float seconds) {
  // The cast drops any fraction of a frame, so 10 seconds allow about 600 steps.
  const int limit = static_cast<int>(seconds / kFrame);
  // Counting starts at 1 and the check follows the step, so an agent that had already arrived
  // still costs one step. Any result from 0 up therefore means arrival.
  for (int frame = 1; frame <= limit; ++frame) {
    scene.Step(kFrame);
    if (agent.HasArrived()) return frame;
  }
  // Time ran out. Callers tell this from success with EXPECT_GE(..., 0), so the value must stay
  // negative.
  return -1;
}

// Which kind of Rigidbody the walking object carries, if it has one; the walk itself must come out
// the same for each.
enum class Body { None, Kinematic, Dynamic };

// NavScene brings the scene and its helpers, WithParamInterface brings GetParam(); TEST_P needs a
// fixture that has both.
class NavAgentWalkTest : public NavScene, public ::testing::WithParamInterface<Body> {};

// A customer with or without a body walks round the counter, never through it, and stops
// near its destination.
TEST_P(NavAgentWalkTest, WalksAroundTheCounterAndStopsAtTheDestination) {
  AddCounter();
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 1.5f, 0.0f), 0.3f);
  // Stays null in the run without a body, which skips the comparison of the two velocities further
  // down.
  eng::Rigidbody* body = nullptr;
  if (GetParam() != Body::None) {
    body = &agent.Owner().AddComponent<eng::Rigidbody>();
    body->isKinematic = GetParam() == Body::Kinematic;
    auto& own = agent.Owner().AddComponent<eng::Collider>();
    own.shape = "capsule";
    own.radius = 0.3f;
    own.isTrigger = true;
  }
  BuildNav();
  const Vec3 destination(5.0f, 1.5f, 0.0f);
  ASSERT_TRUE(agent.SetDestination(destination));
  // Setting a destination only asks for a path. The search runs in a later step, so right after
  // the call the agent is pending and has nothing to follow yet.
  EXPECT_TRUE(agent.PathPending());
  EXPECT_FALSE(agent.HasPath());

  const eng::Transform& t = agent.OwnerTransform();
  // The nearest distance starts far above any real one, so the first frame's value replaces it.
  float topSpeed = 0.0f, nearest = 1e9f;
  int frames = 0;
  // At most 20 seconds of frames. The increment runs after the arriving step too, so afterwards
  // the counter holds the number of steps taken.
  for (; frames < 20 * 60 && !agent.HasArrived(); ++frames) {
    scene.Step(kFrame);
    const Vec3 p = t.Position();
    ASSERT_FALSE(InCounter(p)) << "frame " << frames << " at " << p.x << ", " << p.z;
    // The larger of the gaps along x and z to the counter's footprint (half sizes 1 and 3). At
    // (-1.5, 0) that is max(0.5, -3) = 0.5, and at (1.2, 3.4) it is max(0.2, 0.4) = 0.4. It would
    // be negative inside the counter.
    nearest = std::min(nearest, std::max(std::abs(p.x) - 1.0f, std::abs(p.z) - 3.0f));
    EXPECT_FLOAT_EQ(p.y, 1.5f) << "the object keeps its own height";
    // The arriving frame is left out because the agent's velocity is already zero there.
    if (!agent.HasArrived() && frames > 0) {
      // The first frame is shorter than a fixed step: the search runs in the second.
      EXPECT_FALSE(agent.PathPending()) << "frame " << frames;
      topSpeed = std::max(topSpeed, Speed(agent.Velocity()));
      // One second into the walk the agent should be well up to speed, with more than 5 of its
      // roughly 11 metres still ahead.
      if (frames == 60) {
        EXPECT_GT(Speed(agent.Velocity()), 2.0f);
        EXPECT_GT(agent.RemainingDistance(), 5.0f);
        // With a body the object is moved through it, so the body's velocity has to agree with
        // what the agent reports.
        if (body) {
          EXPECT_NEAR(Speed(body->Velocity()), Speed(agent.Velocity()), 0.5f);
        }
      }
    }
  }
  ASSERT_TRUE(agent.HasArrived()) << "still " << agent.RemainingDistance() << " to go";
  // 11 m at 3.5 per second take a little over 3 seconds, so the 8 seconds allowed here leave room
  // for speeding up, braking and corners.
  EXPECT_LT(frames, 8 * 60) << "about 11 m of walk at 3.5 per second";
  EXPECT_NEAR(topSpeed, agent.speed, 0.05f);
  // The navmesh is made of cells, so the clearance may fall short of the agent radius by up to one
  // cell.
  EXPECT_GT(nearest, settings.agentRadius - settings.cellSize) << "keeps its radius clear of the counter";
  EXPECT_LE(FlatDistance(t.Position(), destination), 0.3f + 1e-3f);
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
  EXPECT_LE(agent.RemainingDistance(), 0.3f + 1e-3f);
  EXPECT_TRUE(agent.HasPath());
  EXPECT_FALSE(agent.PathPending());

  // Compared exactly after another second of steps: an arrived agent must not creep, not even by a
  // rounding error.
  const Vec3 stopped = t.Position();
  for (int i = 0; i < 60; ++i) scene.Step(kFrame);
  EXPECT_EQ(t.Position(), stopped) << "stays put once arrived";
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
}

// Runs the walk once for each kind of body, all against the same expectations.
INSTANTIATE_TEST_SUITE_P(Bodies, NavAgentWalkTest, ::testing::Values(Body::None, Body::Kinematic, Body::Dynamic));

// However far out it stops, the agent brakes to a standstill within its stopping distance:
// in the open as well as with the floor's edge just beyond the destination.
TEST_F(NavAgentTest, BrakesToAStopWithinStoppingDistance) {
  // The floor ends at x 10, so 8 lies near its edge and 2 lies in the open. Each is tried with
  // three stopping distances, six walks in all.
  for (const Vec3 destination : {Vec3(8.0f, 0.0f, 0.0f), Vec3(2.0f, 0.0f, 0.0f)})
    for (float stop : {0.0f, 0.5f, 3.0f}) {
      const std::string where = "to x " + std::to_string(destination.x) + ", stop " + std::to_string(stop);
      eng::Scene local;
      std::string error;
      // Built from the settings with an empty list, so there is a bare floor and nothing on it to
      // walk round.
      ASSERT_TRUE(local.Nav().Build(settings, {}, &error)) << error;
      eng::GameObject& o = local.CreateObject("Walker");
      o.transform.SetPosition(Vec3(-8.0f, 0.0f, 0.0f));
      NavAgent& agent = o.AddComponent<NavAgent>();
      agent.stoppingDistance = stop;
      ASSERT_TRUE(agent.SetDestination(destination));
      float lastSpeed = 0.0f;
      for (int frame = 0; frame < 20 * 60 && !agent.HasArrived(); ++frame) {
        local.Step(kFrame);
        // Leaves before the speed is noted, so lastSpeed keeps the value of the last moving frame
        // and not the zero of the standing agent.
        if (agent.HasArrived()) break;
        lastSpeed = Speed(agent.Velocity());
      }
      ASSERT_TRUE(agent.HasArrived()) << where;
      const float left = FlatDistance(o.transform.Position(), destination);
      // A stopping distance of 0 cannot be met exactly, so up to 0.05 is accepted there; larger
      // distances have to be kept to within a millimetre.
      EXPECT_LE(left, std::max(stop, 0.05f) + 1e-3f) << where;
      // The lower bound matters for the larger distances: with a stop of 3 the agent must end
      // between 2.9 and 3.001 from the destination.
      EXPECT_GE(left, stop - 0.1f) << where << ": stops at the distance, not short of the spot";
      EXPECT_LT(lastSpeed, 0.5f) << where << ": slowed down before standing still";
      EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
    }
}

// A body wider than the navmesh's agent radius gets pushed out of the counter at the
// corners: the agent follows the push and walks on without losing speed.
TEST_F(NavAgentTest, PushedByThePhysicsItKeepsWalking) {
  AddCounter();
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 1.0f, 0.0f));
  agent.Owner().AddComponent<eng::Rigidbody>();
  auto& own = agent.Owner().AddComponent<eng::Collider>();
  own.shape = "capsule";
  // Wider than the clearance the path keeps from the counter, so a path that is fine for the agent
  // still brings this collider into contact at the corners.
  own.radius = 0.7f;
  BuildNav();
  const Vec3 destination(5.0f, 1.0f, 0.0f);
  ASSERT_TRUE(agent.SetDestination(destination));
  float slowest = 1e9f;
  int frames = 0;
  for (; frames < 20 * 60 && !agent.HasArrived(); ++frames) {
    scene.Step(kFrame);
    ASSERT_FALSE(InCounter(agent.OwnerTransform().Position())) << "frame " << frames;
    // The first half second of speeding up and the last 2 m of braking are left out; in between,
    // the speed may not dip at the corners.
    if (frames > 30 && agent.RemainingDistance() > 2.0f) slowest = std::min(slowest, Speed(agent.Velocity()));
  }
  ASSERT_TRUE(agent.HasArrived());
  EXPECT_GT(slowest, 2.0f);
  EXPECT_LE(FlatDistance(agent.OwnerTransform().Position(), destination), agent.stoppingDistance + 1e-3f);
}

// The same with the body added while the agent already walks: from then on the agent
// moves its object through the body, so the physics pushes it too.
TEST_F(NavAgentTest, ABodyAddedWhileWalkingIsPushedToo) {
  AddCounter();
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 1.0f, 0.0f));
  BuildNav();
  ASSERT_TRUE(agent.SetDestination(Vec3(5.0f, 1.0f, 0.0f)));
  // Ten steps put the agent in motion first, so the body really arrives in the middle of a walk.
  for (int i = 0; i < 10; ++i) scene.Step(kFrame);
  agent.Owner().AddComponent<eng::Rigidbody>();
  auto& own = agent.Owner().AddComponent<eng::Collider>();
  own.shape = "capsule";
  own.radius = 0.7f;
  for (int frames = 0; frames < 20 * 60 && !agent.HasArrived(); ++frames) {
    scene.Step(kFrame);
    // The body's edge stays outside the counter (within rounding of the push).
    const Vec3 p = agent.OwnerTransform().Position();
    // Straight distance from the agent's centre to the edge of the counter's footprint. At (1.3,
    // 3.4) it is hypot(0.3, 0.4) = 0.5, and anywhere inside the footprint it is 0.
    const float gap = std::hypot(std::max(std::abs(p.x) - 1.0f, 0.0f), std::max(std::abs(p.z) - 3.0f, 0.0f));
    ASSERT_GT(gap, own.radius - 0.01f) << "frame " << frames;
  }
  EXPECT_TRUE(agent.HasArrived());
}

// The two start on either side of z 0 and head for one spot behind the counter, so they have to
// share the way round it as well as the place at the end.
TEST_F(NavAgentTest, TwoAgentsSentToTheSameSpotKeepApart) {
  AddCounter();
  NavAgent& a = AddAgent("A", Vec3(-6.0f, 0.0f, -1.0f));
  NavAgent& b = AddAgent("B", Vec3(-6.0f, 0.0f, 1.0f));
  BuildNav();
  const Vec3 spot(6.0f, 0.0f, 0.0f);
  ASSERT_TRUE(a.SetDestination(spot));
  ASSERT_TRUE(b.SetDestination(spot));
  float closest = 1e9f;
  // Runs the full 15 seconds and does not stop at an arrival, because the agents must still be
  // apart after they have settled at the spot.
  for (int frame = 0; frame < 15 * 60; ++frame) {
    scene.Step(kFrame);
    closest = std::min(closest, FlatDistance(a.OwnerTransform().Position(), b.OwnerTransform().Position()));
  }
  const float sum = a.radius + b.radius;
  // Some overlap is allowed in passing, down to three quarters of the touching distance. The check
  // after the loop is stricter, at nine tenths, once both stand.
  EXPECT_GT(closest, 0.75f * sum) << "they touch at " << sum;
  EXPECT_GT(FlatDistance(a.OwnerTransform().Position(), b.OwnerTransform().Position()), 0.9f * sum);
  // Both got there: one at the spot, the other beside it.
  EXPECT_LT(FlatDistance(a.OwnerTransform().Position(), spot), sum + 0.3f);
  // Only one agent fits on the spot, so each may end one touching distance away from it plus the
  // stopping distance of 0.3.
  EXPECT_LT(FlatDistance(b.OwnerTransform().Position(), spot), sum + 0.3f);
}

// Leaving and rejoining the crowd take effect inside SetActive itself, without waiting for a step,
// while the destination outlives the time away.
TEST_F(NavAgentTest, DeactivatingLeavesTheCrowdAndReactivatingRejoinsWhereItStands) {
  AddCounter();
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 1.5f, 0.0f));
  BuildNav();
  EXPECT_EQ(scene.Nav().CrowdSize(), 1);
  const Vec3 destination(5.0f, 1.5f, 0.0f);
  ASSERT_TRUE(agent.SetDestination(destination));
  for (int i = 0; i < 30; ++i) scene.Step(kFrame);
  ASSERT_GT(Speed(agent.Velocity()), 0.5f);

  eng::GameObject& o = agent.Owner();
  o.SetActive(false);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(scene.Nav().CrowdSize(), 0);
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
  // Remembered to show that thirty steps do not move an object whose agent is out of the crowd.
  const Vec3 left = o.transform.Position();
  for (int i = 0; i < 30; ++i) scene.Step(kFrame);
  EXPECT_EQ(o.transform.Position(), left);

  // Put elsewhere while out of the world, it comes back there and walks on.
  o.transform.SetPosition(Vec3(-3.0f, 1.5f, -6.0f));
  // The agent has to rejoin at the transform's present position. Rejoining where it left would
  // carry the object back to its old place.
  o.SetActive(true);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_EQ(scene.Nav().CrowdSize(), 1);
  scene.Step(kFrame);
  EXPECT_LT(FlatDistance(o.transform.Position(), Vec3(-3.0f, 0.0f, -6.0f)), 0.1f);
  // No new SetDestination is given: the walk goes on to the destination set before the object was
  // deactivated.
  EXPECT_GE(StepUntilArrived(scene, agent, 10.0f), 0);
  EXPECT_LE(FlatDistance(o.transform.Position(), destination), agent.stoppingDistance + 1e-3f);

  scene.DestroyNow(o);
  EXPECT_EQ(scene.Nav().CrowdSize(), 0);
  // Steps once more with the object gone, since the crowd must no longer reach for the destroyed
  // agent.
  scene.Step(kFrame);
}

// A destination set before there is a navmesh cannot be checked yet, so it is accepted and kept,
// and the path stays pending until the build.
TEST_F(NavAgentTest, AgentsWaitForTheNavmeshAndJoinOnceItIsBuilt) {
  AddCounter();
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 1.5f, 0.0f));
  const Vec3 destination(5.0f, 1.5f, 0.0f);
  EXPECT_TRUE(agent.SetDestination(destination));
  for (int i = 0; i < 10; ++i) scene.Step(kFrame);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_TRUE(agent.PathPending());
  // With no path there is no length to report; infinity keeps code that waits for a small
  // remaining distance from taking this for an arrival.
  EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
  EXPECT_EQ(agent.Destination(), destination);
  EXPECT_EQ(agent.OwnerTransform().Position(), Vec3(-5.0f, 1.5f, 0.0f));

  // Building is enough to bring the waiting agent in, and it then walks to the stored destination
  // without being told again.
  BuildNav();
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_GE(StepUntilArrived(scene, agent, 10.0f), 0);
  EXPECT_LE(FlatDistance(agent.OwnerTransform().Position(), destination), agent.stoppingDistance + 1e-3f);
}

// The floor reaches only to 10 on each side, so an agent at (50, 50) has nothing to stand on.
TEST_F(NavAgentTest, AgentOffTheNavmeshIsReportedOnceAndJoinsWhenWarpedOnIt) {
  NavAgent& agent = AddAgent("Lost", Vec3(50.0f, 1.5f, 50.0f));
  // Capturing starts before the build, so a report made during the build is counted as well.
  eng::LogCapture log;
  BuildNav();
  // Ten steps give a repeated report the chance to show; the count must still be 1 afterwards.
  for (int i = 0; i < 10; ++i) scene.Step(kFrame);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("no navmesh near"));
  EXPECT_TRUE(log.Contains("Lost"));

  EXPECT_FALSE(agent.Warp(Vec3(60.0f, 1.5f, 0.0f)));
  EXPECT_EQ(agent.OwnerTransform().Position(), Vec3(50.0f, 1.5f, 50.0f)) << "a failed warp moves nothing";
  EXPECT_TRUE(agent.Warp(Vec3(2.0f, 1.5f, 2.0f)));
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_EQ(agent.OwnerTransform().Position(), Vec3(2.0f, 1.5f, 2.0f));
  // Neither the failed warp nor the successful one adds an error of its own; the caller learns of
  // failure from the return value.
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
}

// A warp sets the position at once, keeps the height it is given and ends the walk, so the old
// destination must not pull the agent back.
TEST_F(NavAgentTest, WarpPlacesTheAgentStandingAndDropsItsWalk) {
  AddCounter();
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 1.5f, 0.0f));
  BuildNav();
  ASSERT_TRUE(agent.SetDestination(Vec3(5.0f, 1.5f, 0.0f)));
  for (int i = 0; i < 30; ++i) scene.Step(kFrame);

  ASSERT_TRUE(agent.Warp(Vec3(-2.0f, 1.5f, 6.0f)));
  EXPECT_EQ(agent.OwnerTransform().Position(), Vec3(-2.0f, 1.5f, 6.0f));
  EXPECT_FALSE(agent.HasPath());
  // Zero here, not infinity: the agent is waiting for no path and has nowhere left to go.
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
  // If the old walk were still alive, half a second would show it; the agent may not move by more
  // than a millimetre.
  for (int i = 0; i < 30; ++i) scene.Step(kFrame);
  EXPECT_LT(FlatDistance(agent.OwnerTransform().Position(), Vec3(-2.0f, 0.0f, 6.0f)), 1e-3f);

  // Into the counter: it lands beside it instead.
  ASSERT_TRUE(agent.Warp(Vec3(0.5f, 1.5f, 0.0f)));
  // (0.5, 0) lies within the counter's footprint of x -1 to 1 and z -3 to 3, so the warp succeeds
  // at the nearest place to stand and not at the point asked for.
  EXPECT_FALSE(InCounter(agent.OwnerTransform().Position()));
  EXPECT_FLOAT_EQ(agent.OwnerTransform().Position().y, 1.5f);
}

TEST_F(NavAgentTest, MovedByOtherCodeItWalksOnFromThere) {
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 0.0f, 0.0f));
  BuildNav();
  const Vec3 destination(5.0f, 0.0f, 0.0f);
  ASSERT_TRUE(agent.SetDestination(destination));
  for (int i = 0; i < 30; ++i) scene.Step(kFrame);
  // Writes the transform directly, past the agent. The next step has to take over this position
  // instead of putting back the one the crowd last knew.
  agent.OwnerTransform().SetPosition(Vec3(0.0f, 0.0f, -7.0f));
  scene.Step(kFrame);
  // The 0.1 leaves room for the walking done within that one step.
  EXPECT_LT(FlatDistance(agent.OwnerTransform().Position(), Vec3(0.0f, 0.0f, -7.0f)), 0.1f);
  EXPECT_GE(StepUntilArrived(scene, agent, 10.0f), 0);
  EXPECT_LE(FlatDistance(agent.OwnerTransform().Position(), destination), agent.stoppingDistance + 1e-3f);
}

TEST_F(NavAgentTest, DestinationOffTheNavmeshIsRefusedAndTheWalkGoesOn) {
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 0.0f, 0.0f));
  BuildNav();
  const Vec3 destination(5.0f, 0.0f, 3.0f);
  ASSERT_TRUE(agent.SetDestination(destination));
  scene.Step(kFrame);
  // Far off the floor, so the call returns false and must leave the earlier destination and its
  // walk untouched.
  EXPECT_FALSE(agent.SetDestination(Vec3(40.0f, 0.0f, 40.0f)));
  EXPECT_EQ(agent.Destination(), destination);
  EXPECT_GE(StepUntilArrived(scene, agent, 10.0f), 0);

  // Once arrived, a new destination starts a new walk.
  const Vec3 next(-4.0f, 0.0f, -6.0f);
  ASSERT_TRUE(agent.SetDestination(next));
  // The arrived state ends with the call itself, so code that polls HasArrived right after setting
  // a destination does not see the old arrival.
  EXPECT_FALSE(agent.HasArrived());
  EXPECT_GE(StepUntilArrived(scene, agent, 10.0f), 0);
  EXPECT_LE(FlatDistance(agent.OwnerTransform().Position(), next), agent.stoppingDistance + 1e-3f);
}

// The start is 0.5 from the destination with a stopping distance of 1, so the agent is already
// near enough and must arrive without taking a step.
TEST_F(NavAgentTest, DestinationWithinStoppingDistanceArrivesWithoutWalking) {
  NavAgent& agent = AddAgent("Customer", Vec3(2.0f, 0.0f, 2.0f), 1.0f);
  BuildNav();
  ASSERT_TRUE(agent.SetDestination(Vec3(2.5f, 0.0f, 2.0f)));
  // Two steps, because a frame is shorter than a fixed step and the first one may pass without the
  // search having run.
  scene.Step(kFrame);
  scene.Step(kFrame);
  EXPECT_TRUE(agent.HasArrived());
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
  EXPECT_LT(FlatDistance(agent.OwnerTransform().Position(), Vec3(2.0f, 0.0f, 2.0f)), 0.01f);
}

// Standing agents rest (out of the crowd's work) and wake as soon as anything happens to
// them: a new destination, a walker coming to push them, a move by other code.
TEST_F(NavAgentTest, AnAgentThatArrivedRestsAndWakesForItsNextWalk) {
  NavAgent& agent = AddAgent("Customer", Vec3(-5.0f, 0.0f, 0.0f));
  BuildNav();
  // Joining the crowd does not count as rest; an agent first has to stand through a few steps.
  EXPECT_FALSE(agent.IsResting());
  for (int i = 0; i < 3; ++i) scene.Step(kFrame);
  EXPECT_TRUE(agent.IsResting()) << "standing where it was put";
  ASSERT_TRUE(agent.SetDestination(Vec3(5.0f, 0.0f, 0.0f)));
  // SetDestination wakes the agent at once. Otherwise it would stay out of the crowd's work and
  // never set off.
  EXPECT_FALSE(agent.IsResting());
  ASSERT_GE(StepUntilArrived(scene, agent, 10.0f), 0);
  for (int i = 0; i < 3; ++i) scene.Step(kFrame);
  EXPECT_TRUE(agent.IsResting());

  // Sent off again it walks the whole way, and rests once there.
  const Vec3 next(-4.0f, 0.0f, -6.0f);
  ASSERT_TRUE(agent.SetDestination(next));
  EXPECT_FALSE(agent.IsResting());
  ASSERT_GE(StepUntilArrived(scene, agent, 10.0f), 0);
  EXPECT_LE(FlatDistance(agent.OwnerTransform().Position(), next), agent.stoppingDistance + 1e-3f);
  for (int i = 0; i < 3; ++i) scene.Step(kFrame);
  EXPECT_TRUE(agent.IsResting());

  // Moved a little by other code, it wakes and stays where it was put.
  const Vec3 nudged = agent.OwnerTransform().Position() + Vec3(0.3f, 0.0f, 0.0f);
  agent.OwnerTransform().SetPosition(nudged);
  // One step for the agent to notice the move. It must take the new place as its own and not walk
  // or jump back.
  scene.Step(kFrame);
  EXPECT_LT(FlatDistance(agent.OwnerTransform().Position(), nudged), 1e-3f);
  for (int i = 0; i < 10; ++i) scene.Step(kFrame);
  EXPECT_LT(FlatDistance(agent.OwnerTransform().Position(), nudged), 1e-3f);
  EXPECT_TRUE(agent.IsResting());
}

// A walker whose way runs through a resting agent wakes it as it comes near and steers
// round it as round a standing one, and both rest once the walker has gone by; whichever
// of the two came into the scene first.
TEST_F(NavAgentTest, AWalkerWakesARestingAgentInItsWayAndGoesRound) {
  // The scene is built twice with the order of creation swapped, so that waking cannot depend on
  // which agent the crowd handles first.
  for (const bool standerFirst : {true, false}) {
    eng::Scene local;
    std::string error;
    ASSERT_TRUE(local.Nav().Build(settings, {}, &error)) << error;
    // The agents belong to the scene made in this pass, so the references returned are good only
    // until the pass ends.
    auto add = [&](const char* name, Vec3 at) -> NavAgent& {
      eng::GameObject& o = local.CreateObject(name);
      o.transform.SetPosition(at);
      NavAgent& agent = o.AddComponent<NavAgent>();
      agent.stoppingDistance = 0.3f;
      return agent;
    };
    NavAgent* first = &add(standerFirst ? "Stander" : "Walker", standerFirst ? Vec3(0.0f) : Vec3(-6.0f, 0.0f, 0.0f));
    NavAgent* second = &add(standerFirst ? "Walker" : "Stander", standerFirst ? Vec3(-6.0f, 0.0f, 0.0f) : Vec3(0.0f));
    NavAgent& stander = standerFirst ? *first : *second;
    NavAgent& walker = standerFirst ? *second : *first;
    const std::string order = standerFirst ? "stander first" : "walker first";
    // The stander has to be at rest before the walker sets off, or there would be nothing to wake.
    for (int i = 0; i < 5; ++i) local.Step(kFrame);
    ASSERT_TRUE(stander.IsResting()) << order;
    const Vec3 destination(6.0f, 0.0f, 0.0f);
    ASSERT_TRUE(walker.SetDestination(destination));
    float closest = 1e9f;
    bool woke = false;
    // The 12 m take about 3.5 seconds of the 10, which leaves time for the walker to get by and
    // for both to come to rest again.
    for (int frame = 0; frame < 10 * 60; ++frame) {
      local.Step(kFrame);
      const float apart = FlatDistance(walker.OwnerTransform().Position(), stander.OwnerTransform().Position());
      closest = std::min(closest, apart);
      // Checked 0.05 before they touch: the stander must be awake by then, since a resting agent
      // would not make way.
      if (apart < walker.radius + stander.radius + 0.05f) {
        ASSERT_FALSE(stander.IsResting()) << order << ", frame " << frame << ": touched while resting";
        // Proves that the walker really came this close, without which the check above would never
        // have run.
        woke = true;
      }
    }
    EXPECT_TRUE(woke) << order;
    const float sum = walker.radius + stander.radius;
    EXPECT_GT(closest, 0.75f * sum) << order << ": they touch at " << sum;
    EXPECT_LT(FlatDistance(stander.OwnerTransform().Position(), Vec3(0.0f)), 0.3f) << order << ": the stander stayed about its spot";
    EXPECT_TRUE(walker.HasArrived()) << order;
    EXPECT_TRUE(stander.IsResting()) << order << ": back to rest once the walker has gone by";
    EXPECT_TRUE(walker.IsResting()) << order;
  }
}

// A resting agent with a body that the physics moves is still pushed out of a solid that
// comes to stand where it stands, and the agent follows the push.
TEST_F(NavAgentTest, ARestingAgentIsPushedOutOfASolidPutWhereItStands) {
  NavAgent& agent = AddAgent("Customer", Vec3(4.0f, 1.0f, 4.0f));
  agent.Owner().AddComponent<eng::Rigidbody>();
  agent.Owner().AddComponent<eng::Collider>().shape = "capsule";
  BuildNav();
  for (int i = 0; i < 5; ++i) scene.Step(kFrame);
  ASSERT_TRUE(agent.IsResting());
  // Added after the build, so the navmesh does not know it and only the physics can move the
  // agent. The agent at x 4 is 0.2 inside the crate's near face at 3.8, so the shortest way out is
  // towards -x.
  AddSolid("Crate", Vec3(4.3f, 1.0f, 4.0f), Vec3(1.0f, 2.0f, 1.0f));
  for (int i = 0; i < 10; ++i) scene.Step(kFrame);
  EXPECT_LT(agent.OwnerTransform().Position().x, 3.8f - 0.4f) << "out of the crate (x 3.8 to 4.8)";
}

// Two agents put down on top of each other push apart before they rest.
TEST_F(NavAgentTest, AgentsPutDownOnTopOfEachOtherSeparateBeforeResting) {
  NavAgent& a = AddAgent("A", Vec3(0.0f, 0.0f, 0.0f));
  // About 0.22 from the first, well inside touching distance, but not on exactly the same point.
  NavAgent& b = AddAgent("B", Vec3(0.2f, 0.0f, 0.1f));
  BuildNav();
  for (int i = 0; i < 60; ++i) scene.Step(kFrame);
  // Standing agents may end slightly overlapped, by at most a twentieth of the touching distance.
  EXPECT_GT(FlatDistance(a.OwnerTransform().Position(), b.OwnerTransform().Position()), 0.95f * (a.radius + b.radius));
  EXPECT_TRUE(a.IsResting());
  EXPECT_TRUE(b.IsResting());
}

// Heading in degrees, 0 facing +z, 90 facing +x.
float Heading(const eng::Transform& t) { return eng::HeadingDegrees(t.Rotation()); }

// Shortest turn between two headings, from 0 to 180. For 350 and 10: 340 + 540 = 880, modulo 360
// is 160, less 180 is -20, so 20 degrees and not 340. Adding 540 keeps the value given to fmod
// positive for headings within one turn of each other.
float AngleBetween(float a, float b) { return std::abs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f); }

TEST_F(NavAgentTest, TurnsSmoothlyToFaceItsWalk) {
  // The second pass, with an angular speed of 0, shows that the agent then walks without turning
  // its object.
  for (float angularSpeed : {360.0f, 0.0f}) {
    eng::Scene local;
    ASSERT_TRUE(local.Nav().Build(settings, {}));
    eng::GameObject& o = local.CreateObject("Walker");
    o.transform.SetPosition(Vec3(-8.0f, 0.0f, 0.0f));
    o.transform.SetEulerAngles(Vec3(0.0f, 180.0f, 0.0f));  // facing -z
    NavAgent& agent = o.AddComponent<NavAgent>();
    agent.angularSpeed = angularSpeed;
    ASSERT_TRUE(agent.SetDestination(Vec3(8.0f, 0.0f, 0.0f)));  // walks along +x
    float previous = Heading(o.transform);
    // A quarter turn at 360 degrees per second takes 0.25 seconds, so 90 frames are ample, while
    // the 16 m walk is still under way at the end.
    for (int frame = 0; frame < 90; ++frame) {
      local.Step(kFrame);
      const float now = Heading(o.transform);
      // At most one fixed step of turning per frame.
      EXPECT_LE(AngleBetween(now, previous), angularSpeed * local.time.fixedDeltaTime + 0.01f) << "frame " << frame;
      previous = now;
    }
    if (angularSpeed > 0.0f)
      EXPECT_LT(AngleBetween(previous, 90.0f), 2.0f);
    else
      EXPECT_LT(AngleBetween(previous, 180.0f), 0.01f) << "no angular speed, no turning";
  }
}

TEST_F(NavAgentTest, CopiesStartAfreshAndTemplatesNeverWalk) {
  // Created under the scene's templates: such an object is there to be copied and must not take
  // part in the world itself.
  eng::GameObject& model = scene.CreateObject("Customer", &scene.Templates());
  // Differs from the usual 3.5, so a copy that shows 2 must have taken it from the model.
  model.AddComponent<NavAgent>().speed = 2.0f;
  NavAgent& walker = AddAgent("Walker", Vec3(-5.0f, 0.0f, 0.0f));
  BuildNav();
  EXPECT_EQ(scene.Nav().CrowdSize(), 1) << "the template stays out of the crowd";
  ASSERT_TRUE(walker.SetDestination(Vec3(5.0f, 0.0f, 0.0f)));
  for (int i = 0; i < 30; ++i) scene.Step(kFrame);

  eng::GameObject& fromModel = scene.Create(model, Vec3(0.0f, 0.0f, 5.0f), eng::IdentityQuat());
  eng::GameObject& fromWalker = scene.Create(walker.Owner(), Vec3(0.0f, 0.0f, -5.0f), eng::IdentityQuat());
  // The walker and the two copies. Both copies are in the crowd as soon as they are created,
  // without another build.
  EXPECT_EQ(scene.Nav().CrowdSize(), 3);
  NavAgent* a = fromModel.GetComponent<NavAgent>();
  NavAgent* b = fromWalker.GetComponent<NavAgent>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->speed, 2.0f);
  EXPECT_FALSE(b->HasPath()) << "a copy does not take over the walk of its original";
  for (int i = 0; i < 30; ++i) scene.Step(kFrame);
  // The copy of the walking agent keeps to the place it was created at, so it inherited neither
  // the path nor the destination.
  EXPECT_LT(FlatDistance(fromWalker.transform.Position(), Vec3(0.0f, 0.0f, -5.0f)), 1e-3f);
  EXPECT_GT(walker.OwnerTransform().Position().x, -3.0f) << "the original walks on";
}

// The same scene stepped the same way walks exactly the same.
TEST(NavAgentReplayTest, SameInputsGiveTheSameWalk) {
  // Everything is made anew inside the lambda, so the two runs have only the code and the inputs
  // in common.
  auto run = []() {
    eng::Scene scene;
    eng::GameObject& counter = scene.CreateObject("Counter");
    counter.transform.SetPosition(Vec3(0.0f, 0.5f, 0.0f));
    counter.AddComponent<eng::Collider>().size = Vec3(2.0f, 1.0f, 6.0f);
    std::vector<NavAgent*> agents;
    // Four agents start in a row at z -3, -1, 1 and 3 and share one destination, which brings path
    // search and mutual avoidance into the comparison.
    for (int i = 0; i < 4; ++i) {
      eng::GameObject& o = scene.CreateObject("Customer");
      o.transform.SetPosition(Vec3(-6.0f, 0.0f, -3.0f + 2.0f * i));
      agents.push_back(&o.AddComponent<NavAgent>());
    }
    eng::NavBuildSettings settings;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns the
    // track.
    EXPECT_TRUE(scene.Nav().BuildFromScene(scene, settings));
    for (NavAgent* a : agents) a->SetDestination(Vec3(6.0f, 0.0f, 0.0f));
    std::vector<Vec3> track;
    for (int frame = 0; frame < 600; ++frame) {
      scene.Step(kFrame);
      // Four samples a frame, 2400 in all. Sample 10 is thus frame 2, agent 2, both counted from
      // 0.
      for (NavAgent* a : agents) track.push_back(a->OwnerTransform().Position());
    }
    return track;
  };
  const std::vector<Vec3> first = run();
  const std::vector<Vec3> second = run();
  ASSERT_EQ(first.size(), second.size());
  // Compared without tolerance, since any difference would grow over a longer replay. ASSERT stops
  // at the first sample that differs, where the runs parted.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
}

}  // namespace
