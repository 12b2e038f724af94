/*
 * Follows customers from the queue to a chair, through sitting and standing up, to the exit and
 * back to the end of the line. A customer joins the shared queue in its first scene step, so the
 * tests step once after AddCustomer() and before OrderCompleted(), which reserves a free chair or
 * leaves the customer waiting. Sitting down and reaching the exit are set off by entering a
 * trigger volume; most tests move the body there with Put() instead of waiting for the walk.
 * Moving up in line happens in the step after a place becomes free.
 */
#include "CustomerFixture.h"

#include <algorithm>

namespace customertest {
namespace {

class NPCControllerTest : public CustomerFixture {
protected:
  // Slots, exit and sign must exist before the first AddCustomer(), which hands them to the new
  // customer as they are at that moment. The three slots stand at x = 30, 32 and 34.
  NPCControllerTest() {
    AddSlots(3);
    AddExit();
    AddSign();
  }

  // Copies the queue into plain pointers so that both membership and order can be compared with
  // one expected list.
  static std::vector<game::NPCController*> Queue() {
    std::vector<game::NPCController*> out;
    for (const auto& entry : game::NPCController::queue) out.push_back(entry.Get());
    return out;
  }

  // Moves a customer's body (or anything) to `position`; the next physics step sees it there.
  void Put(eng::Component& c, Vec3 position) { c.Owner().GetComponent<eng::Rigidbody>()->MoveTo(position); }

  // A chair that a customer has used and left: occupied, reserved and waiting for cleaning.
  void MakeDirty(game::Chair& chair) {
    // The chair must be the first free one in the scene, or the guest reserves another and the
    // assertion below fails. The guest stays in the scene afterwards but is out of the queue, so
    // later customers start at slot 0.
    game::NPCController& guest = AddCustomer();
    scene->Step(kFrame);
    guest.OrderCompleted();
    ASSERT_EQ(guest.CurrentChair(), &chair);
    // Reserving is not enough: the guest has to enter the chair's volume to sit down, and the
    // short run lets physics notice it.
    Put(guest, chair.OwnerTransform().Position());
    Run(0.1f);
    guest.StandUpAndMoveToTarget();
    // Moves the guest to a spot away from the chair, the slots and the exit, so it neither sits
    // down again nor rejoins the queue.
    Put(guest, Vec3(40.0f, 1.5f, 5.0f));
    Run(0.1f);
    ASSERT_TRUE(chair.NeedsCleaning());
  }

  bool SignShown() const { return sign->IsActive(); }
};

TEST_F(NPCControllerTest, CustomersQueueInArrivalOrderAndWalkToTheirSlots) {
  game::NPCController& a = AddCustomer();
  game::NPCController& b = AddCustomer();
  game::NPCController& c = AddCustomer();
  scene->Step(kFrame);
  EXPECT_EQ(Queue(), (std::vector<game::NPCController*>{&a, &b, &c}));
  for (int i = 0; i < 3; ++i) {
    game::NPCController& customer = *Queue()[i];
    EXPECT_TRUE(customer.IsInQueue());
    EXPECT_EQ(customer.CurrentWaypointIndex(), i);
    EXPECT_EQ(DestinationOf(customer), SlotPosition(i));
    // Everyone shows up at the entry point first.
    EXPECT_EQ(customer.OwnerTransform().Position(), game::NPCPool::kSpawnPosition);
  }
}

TEST_F(NPCControllerTest, WhenTheHeadLeavesForAChairTheOthersMoveUpNextFrame) {
  game::Chair& chair = AddChair(Vec3(22.0f, 1.0f, -6.0f));
  game::NPCController& a = AddCustomer();
  game::NPCController& b = AddCustomer();
  game::NPCController& c = AddCustomer();
  scene->Step(kFrame);
  eng::LogCapture log;
  a.OrderCompleted();
  // The chair is reserved as soon as the order is completed; it counts as occupied only when the
  // customer sits down.
  EXPECT_TRUE(chair.IsReserved());
  EXPECT_FALSE(chair.IsOccupied());
  EXPECT_FALSE(a.IsInQueue());
  EXPECT_EQ(a.CurrentChair(), &chair);
  EXPECT_EQ(DestinationOf(a), chair.OwnerTransform().Position());
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Moving to Chair at: (22.00, 1.00, -6.00)"), 1);
  EXPECT_EQ(log.Count("NPC has reached the chair."), 0);
  // The customers behind have not reacted yet: b keeps slot 1 until the next step.
  EXPECT_EQ(DestinationOf(b), SlotPosition(1));
  scene->Step(kFrame);
  EXPECT_EQ(b.CurrentWaypointIndex(), 0);
  EXPECT_EQ(DestinationOf(b), SlotPosition(0));
  EXPECT_EQ(c.CurrentWaypointIndex(), 1);
  EXPECT_EQ(DestinationOf(c), SlotPosition(1));
}

TEST_F(NPCControllerTest, ACustomerAlreadyAtTheChairSaysSo) {
  // The chair is 0.05 from where the customer stands, less than the agent's stopping distance of
  // 0.1, so there is no way left to walk.
  game::Chair& chair = AddChair(game::NPCPool::kSpawnPosition + Vec3(0.05f, 0.0f, 0.0f));
  game::NPCController& a = AddCustomer();
  scene->Step(kFrame);
  eng::LogCapture log;
  a.OrderCompleted();
  EXPECT_EQ(a.CurrentChair(), &chair);
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "NPC has reached the chair."), 1);
}

TEST_F(NPCControllerTest, ChairSearchSkipsReservedAndDirtyChairs) {
  game::Chair& first = AddChair(Vec3(22.0f, 1.0f, -6.0f));
  game::Chair& second = AddChair(Vec3(26.0f, 1.0f, -6.0f));
  EXPECT_FALSE(first.IsOccupied());
  EXPECT_FALSE(first.IsReserved());
  // The first chair was created first, so the search finds it first and the guest takes it while
  // the second stays free.
  MakeDirty(first);
  // Standing up freed nothing: the left chair is still taken until it is cleaned.
  EXPECT_TRUE(first.IsOccupied());
  EXPECT_TRUE(first.IsReserved());

  game::NPCController& a = AddCustomer();
  game::NPCController& b = AddCustomer();
  scene->Step(kFrame);
  a.OrderCompleted();
  EXPECT_EQ(a.CurrentChair(), &second);
  EXPECT_FALSE(SignShown());
  // This step lets b move up to slot 0, the place a has just left.
  scene->Step(kFrame);

  // Nothing is free now: the reserved chair counts as taken though nobody sits on it.
  b.OrderCompleted();
  EXPECT_EQ(b.CurrentChair(), nullptr);
  EXPECT_TRUE(SignShown());
  EXPECT_TRUE(b.IsInQueue());
  // A customer that finds no chair keeps its place in line and stays marked as ready, which lets
  // it take a chair freed later.
  EXPECT_TRUE(b.IsReadyToSit());
  EXPECT_EQ(b.CurrentWaypointIndex(), 0);
}

TEST_F(NPCControllerTest, ACleanedChairGoesToTheWaitingCustomerAtOnce) {
  game::Chair& chair = AddChair(Vec3(22.0f, 1.0f, -6.0f));
  MakeDirty(chair);
  game::NPCController& a = AddCustomer();
  game::NPCController& b = AddCustomer();
  scene->Step(kFrame);
  // The only chair is still dirty, so a is left waiting and the sign comes on.
  a.OrderCompleted();
  ASSERT_TRUE(SignShown());
  Run(1.0f);
  // The one behind stays in its slot while the head waits.
  EXPECT_EQ(a.CurrentWaypointIndex(), 0);
  EXPECT_EQ(b.CurrentWaypointIndex(), 1);

  // A player standing in the chair's volume cleans it after a while.
  AddPlayer(chair.OwnerTransform().Position());
  bool tookIt = false;
  // Stepping one frame at a time catches the exact step in which the chair changes hands. The
  // limit of 80 frames is about 1.3 s.
  for (int i = 0; i < 80 && !tookIt; ++i) {
    scene->Step(kFrame);
    tookIt = a.CurrentChair() == &chair;
    if (tookIt) {
      // In the same step as the cleaning: the chair is free no longer.
      EXPECT_FALSE(chair.NeedsCleaning());
      EXPECT_TRUE(chair.IsReserved());
    }
  }
  ASSERT_TRUE(tookIt);
  EXPECT_FALSE(SignShown());
  EXPECT_FALSE(a.IsInQueue());
  scene->Step(kFrame);
  EXPECT_EQ(b.CurrentWaypointIndex(), 0);
  EXPECT_EQ(DestinationOf(b), SlotPosition(0));
}

TEST_F(NPCControllerTest, AFreedChairIsOfferedFromTheBackOfTheQueue) {
  game::Chair& chair = AddChair(Vec3(22.0f, 1.0f, -6.0f));
  MakeDirty(chair);
  game::NPCController& a = AddCustomer();
  game::NPCController& b = AddCustomer();
  scene->Step(kFrame);
  a.OrderCompleted();
  // Both customers are now ready and waiting when the single chair is freed.
  b.OrderCompleted();
  ASSERT_EQ(a.CurrentChair(), nullptr);
  ASSERT_EQ(b.CurrentChair(), nullptr);
  AddPlayer(chair.OwnerTransform().Position());
  Run(1.5f);
  // The search for a waiting customer starts at the back, so b gets the chair ahead of a, which
  // keeps its place at slot 0.
  EXPECT_EQ(b.CurrentChair(), &chair);
  EXPECT_EQ(a.CurrentChair(), nullptr);
  EXPECT_TRUE(a.IsInQueue());
  EXPECT_EQ(a.CurrentWaypointIndex(), 0);
}

struct FacingCase {
  const char* tag;
  float heading;  // degrees, 0..360
};

class ChairFacingTest : public NPCControllerTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(ChairFacingTest, SittingDownTurnsTheCustomerToFaceTheTable) {
  game::Chair& chair = AddChair(Vec3(22.0f, 1.0f, -6.0f), GetParam().tag);
  game::NPCController& a = AddCustomer();
  scene->Step(kFrame);
  a.OrderCompleted();
  auto& animator = *a.GetComponent<eng::Animator>();
  Put(a, chair.OwnerTransform().Position());
  Run(0.1f);
  EXPECT_TRUE(a.IsSitting());
  EXPECT_TRUE(chair.IsOccupied());
  EXPECT_TRUE(animator.IsTriggerSet("SitEat"));
  // The turn is gradual, so it gets ten seconds to settle before the heading is compared.
  Run(10.0f);
  const float heading = eng::HeadingDegrees(a.OwnerTransform().Rotation());
  // The remainder brings the difference into the range -180 to 180, so a heading of 359.995 counts
  // as 0.005 away from 0 and not as almost a full turn.
  EXPECT_NEAR(std::remainder(heading - GetParam().heading, 360.0f), 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Tags, ChairFacingTest,
                         ::testing::Values(FacingCase{"LeftChair", 180.0f}, FacingCase{"RightChair", 0.0f},
                                           FacingCase{"LeftChair2", 270.0f}, FacingCase{"RightChair2", 90.0f}));

TEST_F(NPCControllerTest, TurningIsGradualAndEndsWithinAHundredthOfADegree) {
  game::Chair& chair = AddChair(Vec3(22.0f, 1.0f, -6.0f), "LeftChair");
  game::NPCController& a = AddCustomer();
  scene->Step(kFrame);
  a.OrderCompleted();
  Put(a, chair.OwnerTransform().Position());
  const eng::Quat target = eng::EulerDegrees(0.0f, 180.0f, 0.0f);
  // Takes the rotation still missing between the customer and the target and returns its angle in
  // degrees. The length of the vector part and w are the sine and cosine of half that angle: with
  // 90 degrees left both are about 0.707, atan2 gives 45, and doubling gives 90. The absolute
  // value is needed because a quaternion and its negative are the same rotation. Unlike acos,
  // atan2 stays accurate close to zero, where the limit of 0.01 lies.
  auto angleLeft = [&] {
    const eng::Quat r = glm::conjugate(a.OwnerTransform().Rotation()) * target;
    return glm::degrees(2.0 * std::atan2(double(glm::length(glm::vec3(r.x, r.y, r.z))), std::abs(double(r.w))));
  };
  std::vector<double> angles;
  for (int i = 0; i < 60 * 10; ++i) {
    scene->Step(kFrame);
    angles.push_back(angleLeft());
  }
  // No snap: after the first frames the customer has turned only a little, then keeps
  // closing the gap by a fraction each frame until the turn ends.
  EXPECT_GT(angles[2], 150.0);
  EXPECT_GT(angles[30], 30.0);
  const auto done = std::find_if(angles.begin(), angles.end(), [](double x) { return x <= 0.01; });
  ASSERT_NE(done, angles.end());
  // Each frame is compared with the one before it, so a pause or a swing back before the end fails
  // the test.
  for (auto it = angles.begin() + 3; it != done; ++it) EXPECT_LT(*it, *(it - 1));
  // Once within reach the turn is over: the customer no longer moves toward the target.
  a.OwnerTransform().SetRotation(eng::EulerDegrees(0.0f, 90.0f, 0.0f));
  Run(0.5f);
  EXPECT_NEAR(eng::HeadingDegrees(a.OwnerTransform().Rotation()), 90.0f, 1e-3f);
}

TEST_F(NPCControllerTest, StandingUpLeavesTheChairTakenAndWalksToTheExit) {
  game::Chair& chair = AddChair(Vec3(22.0f, 1.0f, -6.0f));
  game::NPCController& a = AddCustomer();
  scene->Step(kFrame);
  a.OrderCompleted();
  Put(a, chair.OwnerTransform().Position());
  Run(0.1f);
  a.StandUpAndMoveToTarget();
  EXPECT_FALSE(a.IsSitting());
  EXPECT_EQ(a.CurrentChair(), nullptr);
  EXPECT_EQ(DestinationOf(a), exitPoint->transform.Position());
  // The customer has let go of the chair, but the chair itself stays occupied and reserved until
  // it is cleaned.
  EXPECT_TRUE(chair.NeedsCleaning());
  EXPECT_TRUE(chair.IsOccupied());
  EXPECT_TRUE(chair.IsReserved());
}

TEST_F(NPCControllerTest, StandingUpLeavesTheSeatedPoseAndTheWalkShowsWalking) {
  // The customer walks into the chair, so "Walking" is still set while it sits; standing
  // up must not leave it gliding to the exit in the seated pose.
  BuildNav();
  game::Chair& chair = AddChair(Vec3(22.0f, 1.0f, -6.0f));
  game::NPCController& a = AddCustomer();
  auto& animator = *a.GetComponent<eng::Animator>();
  animator.transitions = {"Walking->Walking", "Idle->Idle", "SitEat->SitEat"};
  scene->Step(kFrame);
  a.OrderCompleted();
  // Gives the walk up to 20 s and stops in the first frame in which the customer sits.
  for (int i = 0; i < 60 * 20 && !a.IsSitting(); ++i) scene->Step(kFrame);
  ASSERT_TRUE(a.IsSitting());
  Run(1.0f);
  ASSERT_EQ(animator.State(), "SitEat");
  ASSERT_TRUE(animator.GetBool("Walking")) << "it sat down on the move";

  a.StandUpAndMoveToTarget();
  EXPECT_EQ(animator.State(), "Idle") << "standing, before the first step";
  int walkingFrames = 0;
  for (int i = 0; i < 60 * 3; ++i) {
    scene->Step(kFrame);
    // Frames at or below a speed of 0.1 are skipped, because the customer counts as standing
    // there.
    if (eng::Length(a.GetComponent<eng::NavAgent>()->Velocity()) <= 0.1f) continue;
    ++walkingFrames;
    EXPECT_EQ(animator.State(), "Walking") << "frame " << i;
  }
  // Guards the loop above, which would pass without checking anything if the customer did not
  // move. More than 60 of its 180 frames must have been walked.
  EXPECT_GT(walkingFrames, 60);
  EXPECT_TRUE(chair.NeedsCleaning());
}

TEST_F(NPCControllerTest, TheExitPointClearsTheInventoryAndQueuesAtTheEnd) {
  AddChair(Vec3(22.0f, 1.0f, -6.0f));
  game::NPCController& a = AddCustomer();
  game::NPCController& b = AddCustomer();
  game::NPCController& c = AddCustomer();
  scene->Step(kFrame);
  auto& inventory = *a.GetComponent<game::NpcInventory>();
  // Gives the customer something to lose, so that the empty inventory after the exit means it was
  // cleared.
  inventory.AddItem("Burger");
  a.OrderCompleted();
  a.StandUpAndMoveToTarget();
  Run(0.1f);
  // Customer a left the line when its order was completed, so reaching the exit has to add it
  // again.
  ASSERT_EQ(Queue(), (std::vector<game::NPCController*>{&b, &c}));
  Put(a, exitPoint->transform.Position());
  Run(0.1f);
  EXPECT_EQ(Queue(), (std::vector<game::NPCController*>{&b, &c, &a}));
  EXPECT_FALSE(inventory.HasItems());
  EXPECT_FALSE(a.IsReadyToSit());
  // With b and c moved up to slots 0 and 1, the place at the end is slot 2.
  EXPECT_EQ(a.CurrentWaypointIndex(), 2);
  EXPECT_EQ(DestinationOf(a), SlotPosition(2));
  auto& animator = *a.GetComponent<eng::Animator>();
  EXPECT_FALSE(animator.GetBool("Walking"));
  EXPECT_TRUE(animator.GetBool("Idle"));
}

TEST_F(NPCControllerTest, ReachingTheExitTwiceKeepsOnePlaceInLine) {
  game::NPCController& a = AddCustomer();
  game::NPCController& b = AddCustomer();
  game::NPCController& c = AddCustomer();
  scene->Step(kFrame);
  // The customer is moved out of the exit volume between the visits so that it enters it anew each
  // time. It is still in the queue when it does, so it must neither be added twice nor be sent to
  // the back.
  for (int visit = 0; visit < 2; ++visit) {
    Put(b, exitPoint->transform.Position());
    Run(0.1f);
    Put(b, Vec3(32.0f, 1.5f, 0.0f));
    Run(0.1f);
  }
  EXPECT_EQ(Queue(), (std::vector<game::NPCController*>{&a, &b, &c}));
  // The line still closes up behind a customer that leaves.
  scene->DestroyNow(a.Owner());
  scene->Step(kFrame);
  EXPECT_EQ(Queue(), (std::vector<game::NPCController*>{&b, &c}));
  // A duplicate entry for b would still fill a place here and push c to slot 2.
  EXPECT_EQ(b.CurrentWaypointIndex(), 0);
  EXPECT_EQ(c.CurrentWaypointIndex(), 1);
  EXPECT_EQ(DestinationOf(c), SlotPosition(1));
}

TEST_F(NPCControllerTest, ADestroyedCustomerLeavesTheQueue) {
  game::NPCController& a = AddCustomer();
  game::NPCController& b = AddCustomer();
  game::NPCController& c = AddCustomer();
  scene->Step(kFrame);
  scene->Destroy(b.Owner());
  // Two steps are given after Destroy(): the customer has to leave the queue and the one behind it
  // has to move up.
  scene->Step(kFrame);
  scene->Step(kFrame);
  EXPECT_EQ(Queue(), (std::vector<game::NPCController*>{&a, &c}));
  EXPECT_EQ(c.CurrentWaypointIndex(), 1);
  EXPECT_EQ(DestinationOf(c), SlotPosition(1));
}

TEST_F(NPCControllerTest, ACustomerWithoutASlotStepsOutOfLineAndStays) {
  std::vector<game::NPCController*> customers;
  // Four customers arrive for three slots, so the last one finds no place.
  for (int i = 0; i < 4; ++i) customers.push_back(&AddCustomer());
  scene->Step(kFrame);
  EXPECT_EQ(game::NPCController::queue.size(), 3u);
  EXPECT_FALSE(customers[3]->IsInQueue());
  EXPECT_FALSE(customers[3]->IsReadyToSit());
}

TEST_F(NPCControllerTest, WalkingAndIdleFollowTheAgentsSpeed) {
  BuildNav();
  game::NPCController& a = AddCustomer();
  auto& animator = *a.GetComponent<eng::Animator>();
  scene->Step(kFrame);
  bool walked = false;
  for (int i = 0; i < 60 * 8; ++i) {
    scene->Step(kFrame);
    // The same limit of 0.1 decides between the two animation flags, and exactly one of them is
    // set in each frame.
    const bool moving = eng::Length(a.GetComponent<eng::NavAgent>()->Velocity()) > 0.1f;
    EXPECT_EQ(animator.GetBool("Walking"), moving);
    EXPECT_EQ(animator.GetBool("Idle"), !moving);
    walked |= moving;
  }
  // Without this, a customer that stood still for the whole 8 s would satisfy every check in the
  // loop.
  EXPECT_TRUE(walked);
  // The distance is measured in the ground plane, so a difference in height between the body and
  // the slot does not count.
  EXPECT_LT(FlatDistance(a.OwnerTransform().Position(), SlotPosition(0)), 0.3f);
  EXPECT_TRUE(animator.GetBool("Idle"));
}

}  // namespace
}  // namespace customertest
