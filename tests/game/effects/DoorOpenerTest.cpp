/*
 * Moves tagged bodies into a door's trigger volume and follows both leaves and a sign through game
 * time. The constructor builds a closed door, parks three bodies outside and steps once before any
 * entry. Enter returns the time of the entry, and RunUntil steps on to moments counted from it:
 * open by 0.5 s, closed again by about 4 s, the sign back on after 5 s. A further entry starts
 * these times anew. Angles are compared through ShortestTurn, which the first test checks by
 * itself.
 */
#include "game/effects/DoorOpener.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::DoorOpener;

// Longer than the physics step, so each frame sees the volume entries of its moves.
constexpr float kFrame = 1.0f / 32.0f;
constexpr float kOpen1 = 270.0f;  // -90 read back
constexpr float kOpen2 = 90.0f;   // -270 read back
constexpr float kClosed = 180.0f;

// Local yaw as the leaf reads it back, in [0, 360).
float Yaw(const eng::GameObject& leaf) { return eng::ToEulerDegrees(leaf.transform.LocalRotation()).y; }

// How far apart two angles are, the short way round.
float Gap(float a, float b) { return std::abs(DoorOpener::ShortestTurn(a, b)); }

TEST(DoorOpenerTurn, TakesTheShorterWayRound) {
  struct Case {
    float from, to, turn;
  };
  // From 180 to -90 the plain difference is -270, and a full turn added makes it 90. A half turn
  // is equally long both ways, and the two such cases, to 180 and to -180, are both expected as
  // +180.
  const Case cases[] = {
      {180.0f, -90.0f, 90.0f},   // leaf 1 opening
      {180.0f, -270.0f, -90.0f}, // leaf 2 opening
      {270.0f, -180.0f, -90.0f}, // leaf 1 closing
      {90.0f, -180.0f, 90.0f},   // leaf 2 closing
      {0.0f, 180.0f, 180.0f},    {0.0f, -180.0f, 180.0f}, {350.0f, 10.0f, 20.0f},
      {10.0f, 350.0f, -20.0f},   {42.0f, 42.0f, 0.0f},    {225.0f, -90.0f, 45.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(DoorOpener::ShortestTurn(c.from, c.to), c.turn) << c.from << " -> " << c.to;
}

class DoorOpenerTest : public ::testing::Test {
protected:
  DoorOpenerTest() {
    game::RegisterGameComponents();
    auto& doorObject = scene.CreateObject("Door");
    auto& volume = doorObject.AddComponent<eng::Collider>();
    volume.isTrigger = true;
    volume.size = {2.0f, 2.0f, 2.0f};
    door = &doorObject.AddComponent<DoorOpener>();
    leaf1 = &scene.CreateObject("Leaf1", &doorObject);
    leaf2 = &scene.CreateObject("Leaf2", &doorObject);
    // Set as -180, read back as 180, which is kClosed.
    for (auto* leaf : {leaf1, leaf2}) leaf->transform.SetLocalRotation(eng::EulerDegrees(0.0f, -180.0f, 0.0f));
    door->doorPart1 = leaf1;
    door->doorPart2 = leaf2;
    sign = &scene.CreateObject("Sign");
    door->objectToDeactivate = sign;
    player = Body("Player", "Player");
    customer = Body("Customer", "Npc");
    worker = Body("Worker", "Worker");
    Frame();
  }

  eng::Rigidbody* Body(const char* name, const char* tag) {
    auto& o = scene.CreateObject(name);
    o.SetTag(tag);
    // The volume reaches 1 unit from the door's centre, so a body parked at 10 is well outside it.
    o.transform.SetPosition({10.0f, 0.0f, 0.0f});
    auto& body = o.AddComponent<eng::Rigidbody>();
    body.isKinematic = true;
    o.AddComponent<eng::Collider>().shape = "capsule";
    return &body;
  }
  void Frame() { scene.Step(kFrame); }
  void Run(double seconds) {
    // Runs whole frames, rounding up: 3.45 s at 1/32 s per frame is 110.4, so 111 frames and 3.469
    // s. The small tolerance keeps a rounding error in the difference of two times from adding a
    // frame.
    for (double t = 0.0; t < seconds - 1e-9; t += kFrame) Frame();
  }
  // Walks the body into the volume; the entry is seen in the next frame. Returns its time.
  double Enter(eng::Rigidbody* body) {
    body->MoveTo({0.0f, 0.0f, 0.0f});
    Frame();
    return scene.time.time;
  }
  void Leave(eng::Rigidbody* body) {
    body->MoveTo({10.0f, 0.0f, 0.0f});
    Frame();
  }
  // A time already reached gives zero or less, and then no frame is run.
  void RunUntil(double t) { Run(t - scene.time.time); }
  bool IsOpen() const { return Gap(Yaw(*leaf1), kOpen1) < 1e-3f && Gap(Yaw(*leaf2), kOpen2) < 1e-3f; }
  bool IsClosed() const { return Gap(Yaw(*leaf1), kClosed) < 1e-3f && Gap(Yaw(*leaf2), kClosed) < 1e-3f; }

  eng::Scene scene;
  DoorOpener* door = nullptr;
  eng::GameObject* leaf1 = nullptr;
  eng::GameObject* leaf2 = nullptr;
  eng::GameObject* sign = nullptr;
  eng::Rigidbody* player = nullptr;
  eng::Rigidbody* customer = nullptr;
  eng::Rigidbody* worker = nullptr;
};

TEST_F(DoorOpenerTest, OneEntryOpensHoldsAndClosesTheLeavesInOppositeDirections) {
  const double entered = Enter(player);
  RunUntil(entered + 0.25);
  // Half way: leaf 1 turns up from 180 towards 270, leaf 2 down towards 90.
  EXPECT_GT(Yaw(*leaf1), 200.0f);
  // The checks allow a band around the halfway angles of 225 and 135, so they test the direction
  // of each leaf without fixing the exact course of the swing.
  EXPECT_LT(Yaw(*leaf1), 250.0f);
  EXPECT_GT(Yaw(*leaf2), 110.0f);
  EXPECT_LT(Yaw(*leaf2), 160.0f);
  RunUntil(entered + 0.5);
  EXPECT_TRUE(IsOpen());
  RunUntil(entered + 3.45);
  EXPECT_TRUE(IsOpen());
  // Inside the closing swing, where the leaves are at neither end, so both checks have to be
  // false.
  RunUntil(entered + 3.75);
  EXPECT_FALSE(IsOpen());
  EXPECT_FALSE(IsClosed());
  RunUntil(entered + 4.05);
  EXPECT_TRUE(IsClosed());
  EXPECT_EQ(scene.Routines().Count(), 1u);  // only the sign's switch-on is still waiting
  RunUntil(entered + 5.05);
  EXPECT_EQ(scene.Routines().Count(), 0u);
  // Leaving the volume afterwards does nothing.
  Leave(player);
  Run(1.0);
  EXPECT_TRUE(IsClosed());
}

TEST_F(DoorOpenerTest, ASecondEntryRestartsTheOpeningFromTheOpenAnglesAndDelaysTheClose) {
  const double first = Enter(player);
  RunUntil(first + 2.0);
  const double second = Enter(customer);
  // Three seconds checked frame by frame. The first entry would have closed the door about 1.5 s
  // into this loop, so a close left over from it would show, and so would a leaf that jumped back
  // to the closed angle to open again.
  for (int i = 0; i < 32 * 3; ++i) {
    Frame();
    ASSERT_TRUE(IsOpen()) << "at " << scene.time.time - second;
  }
  RunUntil(second + 3.45);
  EXPECT_TRUE(IsOpen());
  RunUntil(second + 4.05);
  EXPECT_TRUE(IsClosed());
}

TEST_F(DoorOpenerTest, AnEntryDuringTheClosingSwingTurnsTheLeavesBackFromWhereTheyAre) {
  const double entered = Enter(player);
  Leave(player);
  // Roughly the middle of the closing swing. The two asserts below make sure that the leaf is at
  // least 10 degrees from either end, or the turning back would prove nothing.
  RunUntil(entered + 3.75);
  const float closing = Yaw(*leaf1);
  ASSERT_GT(closing, kClosed + 10.0f);
  ASSERT_LT(closing, kOpen1 - 10.0f);
  Enter(customer);
  float last = Yaw(*leaf1);
  EXPECT_GE(last, closing);
  // From about 225 the way back to 270 is 45 degrees, spread over half a second or 16 frames, so
  // one frame moves the leaf a few degrees. A restart from an end angle would miss this window.
  EXPECT_LT(last, closing + 10.0f);  // no jump: the swing starts where the leaf is
  // 16 frames of 1/32 s are the 0.5 s of an opening swing. The yaw may stand still between frames
  // but must not fall back.
  for (int i = 0; i < 16; ++i) {
    Frame();
    EXPECT_GE(Yaw(*leaf1), last);
    last = Yaw(*leaf1);
  }
  EXPECT_TRUE(IsOpen());
}

TEST_F(DoorOpenerTest, TheSwitchedOffObjectStaysOffUntilFiveSecondsAfterTheLastEntry) {
  const double first = Enter(player);
  EXPECT_FALSE(sign->IsActive());
  Leave(player);
  RunUntil(first + 3.0);
  const double second = Enter(customer);
  // Past the 5 s of the first entry but only about 2.5 s after the second, so a switch-on left
  // waiting from the first would show here.
  RunUntil(first + 5.5);
  EXPECT_FALSE(sign->IsActive());
  RunUntil(second + 4.95);
  EXPECT_FALSE(sign->IsActive());
  RunUntil(second + 5.05);
  EXPECT_TRUE(sign->IsActive());
}

TEST_F(DoorOpenerTest, OtherTagsDoNotOpenTheDoor) {
  Enter(worker);
  Run(1.0);
  EXPECT_TRUE(IsClosed());
  EXPECT_TRUE(sign->IsActive());
  // The worker's entry must not even start a routine, which angles and sign alone would not
  // reveal.
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(DoorOpenerTest, WithoutALeafTheDoorStaysShutAndSaysSoOnce) {
  eng::LogCapture log;
  // Clears just the door's reference. The leaf stays in the scene, so IsClosed can still read its
  // angle.
  door->doorPart2.Reset();
  for (int i = 0; i < 3; ++i) {
    Enter(player);
    Run(1.0);
    Leave(player);
  }
  EXPECT_TRUE(IsClosed());
  // The sign stays on as well: a door that lacks a leaf does none of its work, and does not turn
  // the one leaf it has.
  EXPECT_TRUE(sign->IsActive());
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "DoorOpener on 'Door' has no doorPart2"), 1);
}

TEST_F(DoorOpenerTest, WithoutAnObjectToSwitchOffTheDoorStillOpens) {
  door->objectToDeactivate.Reset();
  const double entered = Enter(player);
  RunUntil(entered + 0.5);
  EXPECT_TRUE(IsOpen());
  // The sign is still in the scene but no longer known to the door, so the entry leaves it alone.
  EXPECT_TRUE(sign->IsActive());
}

}  // namespace
