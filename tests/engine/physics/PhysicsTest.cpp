/*
 * Steps small scenes and counts the enter, stay and leave calls that trigger volumes and bodies
 * receive, alongside the pairs the physics world holds. A move requested with MoveTo takes effect
 * in the next fixed step; that step reports an enter, and later steps report stays until the
 * shapes part. Switching off or destroying an object ends its pairs without a leave call. Other
 * tests cover pushing bodies out of solids, velocity, ray casts and the world shape of a collider.
 * Since counts are exact, the number of steps between checks matters.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Vec3;

// Records the calls its object receives. It works on either side of a pair, so the fixture puts
// one on the zone and one on the player. Names are kept for enters only.
struct Volume : eng::Behaviour {
  int enters = 0, stays = 0, leaves = 0;
  std::vector<std::string> others;
  void OnEnterVolume(eng::Collider& other) override {
    ++enters;
    others.push_back(other.Owner().Name());
  }
  void OnStayInVolume(eng::Collider&) override { ++stays; }
  void OnLeaveVolume(eng::Collider&) override { ++leaves; }
};

class PhysicsTest : public ::testing::Test {
protected:
  // The zone is a trigger covering -1 to 1 on each axis around the origin. The player starts at x
  // = 10, well outside, so no pair exists until a test moves it.
  void SetUp() override {
    auto& zone = scene.CreateObject("zone");
    auto& c = zone.AddComponent<eng::Collider>();
    c.isTrigger = true;
    c.size = {2, 2, 2};
    volume = &zone.AddComponent<Volume>();

    player = &scene.CreateObject("player");
    player->transform.SetPosition({10, 0, 0});
    body = &player->AddComponent<eng::Rigidbody>();
    auto& pc = player->AddComponent<eng::Collider>();
    pc.shape = "capsule";
    pc.radius = 0.4f;
    pc.height = 1.8f;
    // Half of the height of 1.8, which puts the capsule's foot at the object's position; the
    // player stands on the ground when y is 0.
    pc.center = {0, 0.9f, 0};
    playerSide = &player->AddComponent<Volume>();
  }
  // Whole fixed steps of 0.02 s.
  void FixedSteps(int n) {
    for (int i = 0; i < n; ++i) scene.Step(0.02f);
  }
  eng::Scene scene;
  Volume* volume = nullptr;
  Volume* playerSide = nullptr;
  eng::GameObject* player = nullptr;
  eng::Rigidbody* body = nullptr;
};

TEST_F(PhysicsTest, EnterStayLeaveOnBothSides) {
  FixedSteps(2);
  body->MoveTo({0, 0, 0});
  FixedSteps(1);
  // The step that brings the body in reports the enter alone; stays begin with the next one.
  EXPECT_EQ(volume->enters, 1);
  EXPECT_EQ(volume->stays, 0);
  EXPECT_EQ(volume->others, std::vector<std::string>{"player"});
  EXPECT_EQ(playerSide->enters, 1) << "the body's own components hear of the volume too";
  FixedSteps(5);
  EXPECT_EQ(volume->stays, 5) << "one stay per fixed step";
  body->MoveTo({10, 0, 0});
  // The first step moves the body out and reports the leave, the second must add nothing. The stay
  // count is still 5, so the leaving step gives no stay.
  FixedSteps(2);
  EXPECT_EQ(volume->leaves, 1);
  EXPECT_EQ(volume->stays, 5);
}

TEST_F(PhysicsTest, StaysFollowFixedStepsNotFrames) {
  body->MoveTo({0, 0, 0});
  for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60.0f);  // one second: 50 fixed steps
  EXPECT_EQ(volume->enters, 1);
  // The first of the 50 fixed steps is the enter, which leaves 49 stays. Counting by frame would
  // give 59.
  EXPECT_EQ(volume->stays, 49);
}

TEST_F(PhysicsTest, DeactivationEndsThePairSilentlyAndReactivationEntersAgain) {
  body->MoveTo({0, 0, 0});
  FixedSteps(2);
  // Deactivation drops the pair with no leave call, so a volume that tracks who is inside cannot
  // rely on leaves alone.
  player->SetActive(false);
  FixedSteps(2);
  EXPECT_EQ(volume->leaves, 0);
  EXPECT_EQ(scene.Physics().PairCount(), 0u);
  player->SetActive(true);
  FixedSteps(1);
  // The count runs on from the first enter: coming back while still inside the zone is a new
  // enter, not a stay.
  EXPECT_EQ(volume->enters, 2);
  scene.DestroyNow(*player);
  FixedSteps(1);
  EXPECT_EQ(volume->leaves, 0);
}

// A zone that switches another body off during its own calls.
struct Switcher : eng::Behaviour {
  std::string trigger;  // the body whose stay does it
  eng::GameObject* victim = nullptr;
  std::vector<std::string> stays;
  // The name is recorded before the victim is switched off, so the list shows the order of the
  // calls. Clearing victim makes the switch happen once.
  void OnStayInVolume(eng::Collider& other) override {
    stays.push_back(other.Owner().Name());
    if (other.Owner().Name() == trigger && victim) {
      victim->SetActive(false);
      victim = nullptr;
    }
  }
};

TEST_F(PhysicsTest, EndingOneCollidersPairsLeavesTheOthersAndTheRestOfTheCalls) {
  auto& hub = scene.CreateObject("hub");
  auto& hc = hub.AddComponent<eng::Collider>();
  hc.isTrigger = true;
  // Covers -2 to 2 in x and z, so it overlaps the fixture's zone but not the player at x = 10. The
  // three bodies are all left at the origin, inside both volumes.
  hc.size = {4, 2, 4};
  auto& switcher = hub.AddComponent<Switcher>();
  std::vector<eng::GameObject*> bodies;
  for (const char* name : {"b1", "b2", "b3"}) {
    auto& b = scene.CreateObject(name);
    b.AddComponent<eng::Rigidbody>().isKinematic = true;
    b.AddComponent<eng::Collider>().shape = "sphere";
    bodies.push_back(&b);
  }
  auto& hubCollider = *hub.GetComponent<eng::Collider>();
  auto collider = [&](int i) -> eng::Collider& { return *bodies[i]->GetComponent<eng::Collider>(); };
  FixedSteps(2);  // b1..b3 enter the hub (and the zone), then stay
  // Two steps give one stay per body, because the first step was the enter. The order is that of
  // creation, which the next part depends on: b1 has to be called before b2.
  ASSERT_EQ(switcher.stays, (std::vector<std::string>{"b1", "b2", "b3"}));
  switcher.stays.clear();
  // b1's stay switches b2 off: b2's pairs end at once, silently; b3's go on.
  switcher.trigger = "b1";
  switcher.victim = bodies[1];
  FixedSteps(1);
  // b2 was still paired when the step began, yet its own stay is not delivered once b1's call has
  // switched it off.
  EXPECT_EQ(switcher.stays, (std::vector<std::string>{"b1", "b3"}));
  EXPECT_TRUE(scene.Physics().IsPaired(hubCollider, collider(0)));
  EXPECT_FALSE(scene.Physics().IsPaired(hubCollider, collider(1)));
  EXPECT_FALSE(scene.Physics().IsPaired(*volume->Owner().GetComponent<eng::Collider>(), collider(1)));
  EXPECT_TRUE(scene.Physics().IsPaired(hubCollider, collider(2)));
  EXPECT_EQ(scene.Physics().PairCount(), 4u);  // b1 and b3 in the hub and in the zone
  // Destroyed between steps: its pairs go with it, and a new body takes part at once.
  scene.DestroyNow(*bodies[0]);
  // Only b3 is left, paired with the hub and with the zone. Bodies that overlap each other add
  // nothing to the count, nor do the two volumes, which have no body.
  EXPECT_EQ(scene.Physics().PairCount(), 2u);
  auto& b4 = scene.CreateObject("b4");
  b4.AddComponent<eng::Rigidbody>().isKinematic = true;
  b4.AddComponent<eng::Collider>().shape = "sphere";
  switcher.stays.clear();
  FixedSteps(2);
  // b3 stays in both steps, while b4 enters in the first and stays in the second, hence three
  // names.
  EXPECT_EQ(switcher.stays, (std::vector<std::string>{"b3", "b3", "b4"}));
  EXPECT_EQ(scene.Physics().PairCount(), 4u);
  EXPECT_EQ(volume->leaves, 0);
  EXPECT_TRUE(scene.Physics().AuditPairs().empty());
}

TEST_F(PhysicsTest, AWalkInsideALargeVolumeIsOneEnterAndNoLeave) {
  // A volume over many grid cells, some of which share a hash bucket: every spot inside it
  // must pair the body with it exactly once.
  auto& hall = scene.CreateObject("hall");
  // With a size of 28 the hall reaches from -8 to 20 in x and from -18 to 10 in z. The walk below
  // keeps 1 inside these edges, more than the capsule's radius of 0.4.
  hall.transform.SetPosition({6, 0, -4});
  auto& c = hall.AddComponent<eng::Collider>();
  c.isTrigger = true;
  c.size = {28, 2, 28};
  auto& inHall = hall.AddComponent<Volume>();
  int steps = 0;
  size_t audited = 0;
  // 53 positions each way, 2809 steps in all. The jump from the end of one row to the start of the
  // next also lands inside the hall, so it must not cause a leave.
  for (float z = -17.0f; z <= 9.0f; z += 0.5f)
    for (float x = -7.0f; x <= 19.0f; x += 0.5f) {
      body->MoveTo({x, 0, z});
      FixedSteps(1);
      ++steps;
      // AuditPairs returns the disagreements it finds; summing them over the walk lets one check
      // cover each position, including those that cross the fixture's zone.
      audited += scene.Physics().AuditPairs().size();
    }
  EXPECT_EQ(audited, 0u) << "the audit, testing two by two, agrees with the broad phase";
  EXPECT_EQ(inHall.enters, 1);
  EXPECT_EQ(inHall.leaves, 0);
  EXPECT_EQ(inHall.stays, steps - 1) << "one stay per fixed step, never two";
}

TEST(PhysicsBroadPhaseTest, AVolumeThatIsNotABodyPairsWhereItIsNow) {
  // The broad phase keeps its listing of what has no body from step to step: a volume
  // moved to other cells, or listed at another place once an earlier collider is gone,
  // must pair where it is now and nowhere else.
  struct Case {
    const char* what;
    void (*change)(eng::Scene& scene, eng::GameObject& zone, eng::GameObject& first);
    Vec3 bodyAt;  // where the body stands after the change
    int leaves;   // the volume's leave calls after it
  };
  // When the zone and the body move together before the same step, the pair carries on with
  // neither leave nor new enter. When the zone moves alone, there is one leave. Destroying the
  // unrelated collider changes nothing for the pair.
  const Case cases[] = {
      {"moved to far cells, the body with it",
       [](eng::Scene&, eng::GameObject& zone, eng::GameObject&) { zone.transform.SetPosition({40, 0, 40}); },
       {40, 0, 40}, 0},
      {"moved to far cells, the body staying",
       [](eng::Scene&, eng::GameObject& zone, eng::GameObject&) { zone.transform.SetPosition({40, 0, 40}); },
       {0, 0, 0}, 1},
      {"an earlier collider destroyed", [](eng::Scene& scene, eng::GameObject&, eng::GameObject& first) { scene.Destroy(first); },
       {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Scene scene;
    auto& first = scene.CreateObject("first");
    // Created before the zone but far from it, so it never pairs with the body and only affects
    // where the zone is listed.
    first.transform.SetPosition({-20, 0, -20});
    first.AddComponent<eng::Collider>().isTrigger = true;
    auto& zone = scene.CreateObject("zone");
    zone.AddComponent<eng::Collider>().isTrigger = true;
    auto& volume = zone.AddComponent<Volume>();
    auto& player = scene.CreateObject("player");
    auto& body = player.AddComponent<eng::Rigidbody>();
    player.AddComponent<eng::Collider>();
    // Lets the pair form and settle before the change, so that the change meets a listing already
    // in use.
    for (int i = 0; i < 3; ++i) scene.Step(0.02f);
    ASSERT_EQ(volume.enters, 1);
    c.change(scene, zone, first);
    body.MoveTo(c.bodyAt);
    for (int i = 0; i < 3; ++i) {
      scene.Step(0.02f);
      EXPECT_TRUE(scene.Physics().AuditPairs().empty());
    }
    EXPECT_EQ(volume.enters, 1);
    EXPECT_EQ(volume.leaves, c.leaves);
  }
}

TEST_F(PhysicsTest, CopiesOfLiveCollidersPairLikeTheirOriginals) {
  // Both sides of a pair copied while they take part in the physics: the copies must
  // join the sweep of their own and pair with what they touch.
  body->MoveTo({0, 0, 0});
  FixedSteps(2);
  ASSERT_EQ(volume->enters, 1);
  // The copies are placed 10 apart and away from the originals, so no copy touches anything until
  // it is moved on purpose.
  auto& zoneCopy = scene.Create(volume->Owner(), {20, 0, 0}, eng::IdentityQuat());
  auto& playerCopy = scene.Create(*player, {30, 0, 0}, eng::IdentityQuat());
  Volume& copiedZone = *zoneCopy.GetComponent<Volume>();
  Volume& copiedPlayer = *playerCopy.GetComponent<Volume>();
  // A copy takes over the counts of its source, here one enter each, which would otherwise be
  // mistaken for calls of its own.
  copiedZone.enters = copiedPlayer.enters = 0;  // counted for the originals
  FixedSteps(1);
  playerCopy.GetComponent<eng::Rigidbody>()->MoveTo({20, 0, 0});
  FixedSteps(2);
  EXPECT_EQ(copiedZone.enters, 1) << "the copied volume hears the copied body";
  EXPECT_EQ(copiedPlayer.enters, 1);
  // The copied body entering the copied zone must not be reported to the original zone, whose own
  // pair is untouched.
  EXPECT_EQ(volume->enters, 1);
  EXPECT_EQ(volume->leaves, 0);
  body->MoveTo({20, 0, 0});
  FixedSteps(1);
  EXPECT_EQ(copiedZone.enters, 2) << "and the original body";
}

TEST_F(PhysicsTest, ACopiedBodyStartsAtRest) {
  body->MoveTo({0, 0, 0});
  FixedSteps(1);
  body->MoveTo({1, 0, 0});
  FixedSteps(1);
  // Moving 1 unit in a step of 0.02 s is about 50 units per second, so the original is clearly in
  // motion when it is copied.
  ASSERT_GT(glm::length(body->Velocity()), 1.0f);
  auto& copy = scene.Create(*player, {-5, 0, 0}, eng::IdentityQuat());
  // Checked before and after a step: the first shows that the source's velocity is not carried
  // over, the second that the distance between source and copy is not taken for a move.
  EXPECT_EQ(copy.GetComponent<eng::Rigidbody>()->Velocity(), Vec3(0.0f));
  FixedSteps(1);
  EXPECT_EQ(copy.GetComponent<eng::Rigidbody>()->Velocity(), Vec3(0.0f)) << "placing a copy is no move";
}

TEST_F(PhysicsTest, PairsNeedABody) {
  auto& statue = scene.CreateObject("statue");
  statue.AddComponent<eng::Collider>().size = {1, 1, 1};  // solid, no body, inside the zone
  FixedSteps(3);
  // Neither the zone nor the statue has a Rigidbody, so they never pair, although they overlap
  // from the start.
  EXPECT_EQ(volume->enters, 0);
}

TEST_F(PhysicsTest, SolidsPushAMovingBodyOut) {
  auto& wall = scene.CreateObject("wall");
  wall.transform.SetPosition({5, 1, 0});
  wall.transform.SetRotation(eng::EulerDegrees(0, 30, 0));
  wall.AddComponent<eng::Collider>().size = {2, 2, 2};
  body->MoveTo({4.2f, 0, 0.1f});  // inside the wall's footprint
  // A single step must both carry out the move and resolve the overlap.
  FixedSteps(1);
  const Vec3 p = player->transform.Position();
  eng::WorldShape me = player->GetComponent<eng::Collider>()->World();
  // Tests the real shapes against each other instead of an expected position, since the way out of
  // a wall turned by 30 degrees may lead to either side.
  EXPECT_FALSE(eng::PhysicsWorld::Overlap(me, wall.GetComponent<eng::Collider>()->World()))
      << "ended at " << p.x << "," << p.z;
  EXPECT_FLOAT_EQ(p.y, 0.0f) << "pushed along the ground only";
}

TEST_F(PhysicsTest, VelocityComesFromMoves) {
  FixedSteps(1);
  body->MoveTo({10.1f, 0, 0});
  FixedSteps(1);
  // 0.1 units in 0.02 s is 5 units per second. The next step has no move, so the velocity must
  // drop back to 0 and not keep its last value.
  EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-3f);
  FixedSteps(1);
  EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, RayCastFindsTheNearestCollider) {
  // Created before the nearer box, so returning the first collider in the list would give the
  // wrong answer.
  auto& far = scene.CreateObject("far");
  far.transform.SetPosition({0, 0, 20});
  far.AddComponent<eng::Collider>().shape = "sphere";
  auto& near = scene.CreateObject("near");
  near.transform.SetPosition({0, 0, 8});
  near.AddComponent<eng::Collider>();
  eng::RayHit hit;
  ASSERT_TRUE(scene.Physics().RayCast({0, 0, 4}, {0, 0, 1}, 100.0f, hit));
  EXPECT_EQ(&hit.collider->Owner(), &near);
  // The box at z = 8 has its front face at 7.5, and the ray starts at 4. Distances run to the
  // surface, not to the centre.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
  EXPECT_FALSE(scene.Physics().RayCast({0, 0, 4}, {0, 0, -1}, 100.0f, hit, false)) << "the trigger behind is skipped";
  // The same ray as the first, but its reach of 2 ends before the face at 3.5.
  EXPECT_FALSE(scene.Physics().RayCast({0, 0, 4}, {0, 0, 1}, 2.0f, hit));
}

}  // namespace

namespace {

// The scene is never stepped here: World() must reflect a change as soon as it is made. The checks
// build on one another, so the parent's 5 plus the child's local 1 gives 6.
TEST(ColliderWorldTest, FollowsMovesOfTheObjectItsParentsAndItsSettings) {
  eng::Scene scene;
  auto& parent = scene.CreateObject("parent");
  auto& child = scene.CreateObject("child", &parent);
  auto& c = child.AddComponent<eng::Collider>();
  EXPECT_NEAR(c.World().center.x, 0.0f, 1e-6f);
  parent.transform.SetPosition({5, 0, 0});
  EXPECT_NEAR(c.World().center.x, 5.0f, 1e-6f) << "a parent's move shows";
  child.transform.SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(c.World().center.x, 6.0f, 1e-6f);
  c.size = {4, 4, 4};
  EXPECT_NEAR(c.World().halfExtents.x, 2.0f, 1e-6f) << "a changed size shows";
  auto& other = scene.CreateObject("other");
  other.transform.SetPosition({-3, 0, 0});
  // Passing false keeps the local position of 1 instead of the world position, so under a parent
  // at -3 the centre moves to -2.
  child.transform.SetParent(&other, false);
  EXPECT_NEAR(c.World().center.x, -2.0f, 1e-6f) << "a new parent shows";
}

}  // namespace
